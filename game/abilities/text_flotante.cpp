/*
 * Drives a floating label that rises at a steady speed along a slant drawn at each enabling.
 * Enabling blanks the text, so IniciarTextFlotante has to come after it, or the new text is wiped.
 */
#include "game/abilities/text_flotante.hpp"

#include "engine/core/random.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/ui/ui.hpp"
#include "engine/scene/world.hpp"

namespace gatefall {

namespace {
// Labels face the camera rig the same way wherever they spawn: tilted 55° down, 25° round.
const engine::Quat kOrientacion = engine::Quat::euler(55, 25, 0);
}  // namespace

void TextFlotante::onEnable() {
    if (txt) txt->setText("");
    ejeX = engine::random().range(-1.0f, 1.0f);
    ejeZ = engine::random().range(-1.0f, 1.0f);
}

void TextFlotante::IniciarTextFlotante(const std::string& text) {
    if (txt) txt->setText(text);
    (txt ? txt->transform() : transform()).setRotation(kOrientacion);
}

void TextFlotante::onFixedUpdate() {
    const float dt = world().time().fixedDeltaTime;
    // Only the sideways axes are random. With velocidad 2, ejeX 0.5, ejeZ -1 and a 0.02 s step,
    // the move is (0.02, 0.04, -0.04).
    transform().translate(engine::Vec3{ejeX * velocidad, velocidad, ejeZ * velocidad} * dt);
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::TextFlotante, "TextFlotante") {
    using T = gatefall::TextFlotante;
    t.field("rotate", &T::rotate).field("txt", &T::txt).field("velocidad", &T::velocidad);
    t.op("IniciarTextFlotante", &T::IniciarTextFlotante);
}
