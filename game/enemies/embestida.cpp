#include "game/enemies/embestida.hpp"

#include "engine/animation/animator.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/effects.hpp"
#include "engine/scene/world.hpp"
#include "game/enemies/logica_enemigo.hpp"
#include "game/events/narration.hpp"

namespace gatefall {

namespace {
// The controller may move and turn again this long after the charge stops.
constexpr float kFinEmbestida = 0.1f;
}  // namespace

const std::string& Embestida::Nombre() const { return jefe ? jefe->gameObject().name() : gameObject().name(); }

void Embestida::onEnable() {
    // The routine that ends a charge dies with the unit when it is switched off; a charge
    // cut short that way must not carry on when the unit comes back from its pool.
    embestir = false;
}

void Embestida::onDisable() { ApagarAtaques(); }

void Embestida::ApagarAtaques() {
    for (const auto& a : ataquesEmbestida)
        if (a) a->setActive(false);
}

void Embestida::stadoBarraEmbestida() {
    if (decalEmbestida) decalEmbestida->setActive(true);
}

void Embestida::iniciarEmbestida() {
    if (animator) animator->setBool(boolEmbestida, true);
    embestir = true;
    if (polvoPS) polvoPS->restart();
    Raise(world(), events::BossMove{Nombre(), events::BossMove::Kind::Charges});
    startRoutine(finishEmbestida());
}

engine::Routine Embestida::finishEmbestida() {
    co_await engine::waitSeconds(embestidaSec);
    if (animator) animator->setBool(boolEmbestida, false);
    if (jefe) jefe->terminoAtack(kFinEmbestida);
    embestir = false;
    ApagarAtaques();
    if (jefe) {
        jefe->startRoutine(jefe->atackFinish());
        if (!jefe->getDead()) Raise(world(), events::BossMove{Nombre(), events::BossMove::Kind::ChargeEnds});
    }
}

void Embestida::onFixedUpdate() {
    if (!embestir || !rgb || (jefe && jefe->getDead())) return;
    rgb->movePosition(rgb->position() + transform().forward() * velocidad * world().time().fixedDeltaTime);
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::Embestida, "Embestida") {
    using E = gatefall::Embestida;
    t.field("boolEmbestida", &E::boolEmbestida).field("embestidaSec", &E::embestidaSec);
    t.field("velocidad", &E::velocidad).field("polvoPS", &E::polvoPS).field("decalEmbestida", &E::decalEmbestida);
    t.field("animator", &E::animator).field("jefe", &E::jefe).field("rgb", &E::rgb);
    t.field("ataquesEmbestida", &E::ataquesEmbestida);
    t.op("stadoBarraEmbestida", &E::stadoBarraEmbestida).op("iniciarEmbestida", &E::iniciarEmbestida);
}
