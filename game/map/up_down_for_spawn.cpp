#include "game/map/up_down_for_spawn.hpp"

#include "engine/audio/audio_clip.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/world.hpp"
#include "game/events/narration.hpp"
#include "game/sound/controlador_sonido.hpp"

namespace gatefall {

// A sink asked for while the gates still rise (a fight won within a rise longer than the
// spawners' one-second poll) would otherwise lose to the rise, which wins every step, and
// then run only for what is left of its time: the gates would stay part-way up and shut
// the warrior in. Each movement therefore clears the other direction and owns the body
// until a newer movement starts.
engine::Routine UpDownForSpawn::UpForSpawn() {
    const std::uint64_t propio = ++movimiento_;
    if (rgb) rgb->constraints = engine::RigidbodyConstraints::None;
    TemblorCam();
    moverDown = false;
    moverUp = true;
    Raise(world(), events::Gates{true});
    co_await engine::waitSeconds(timeMovimiento);
    if (propio != movimiento_) co_return;
    moverUp = false;
    if (rgb) rgb->constraints = engine::RigidbodyConstraints::FreezeAll;
}

engine::Routine UpDownForSpawn::DownForSpawn() {
    const std::uint64_t propio = ++movimiento_;
    if (rgb) rgb->constraints = engine::RigidbodyConstraints::None;
    TemblorCam();
    moverUp = false;
    moverDown = true;
    Raise(world(), events::Gates{false});
    co_await engine::waitSeconds(timeMovimiento);
    if (propio != movimiento_) co_return;
    moverDown = false;
    if (rgb) rgb->constraints = engine::RigidbodyConstraints::FreezeAll;
}

void UpDownForSpawn::MoverObj() {
    if (!rgb) return;
    const float altura = transform().position().y;
    const engine::Vec3 paso = transform().up() * (velOpen * world().time().fixedDeltaTime);
    if (moverUp && altura <= limitTop) {
        rgb->movePosition(rgb->position() + paso);
    } else if (moverDown && altura >= limitBot) {
        rgb->movePosition(rgb->position() - paso);
    }
}

void UpDownForSpawn::TemblorCam() {
    if (audioC)
        if (ControladorSonido* sonido = ControladorSonido::Instance.get()) sonido->EjecutarSonidoEn(audioC, 1, 1, transform().position());
    if (impulseSource) impulseSource->generateImpulse();
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::UpDownForSpawn, "UpDownForSpawn") {
    using U = gatefall::UpDownForSpawn;
    t.field("impulseSource", &U::impulseSource).field("velOpen", &U::velOpen);
    t.field("timeMovimiento", &U::timeMovimiento).field("rgb", &U::rgb);
    t.field("limitTop", &U::limitTop).field("limitBot", &U::limitBot).field("audioC", &U::audioC);
    t.field("moverUp", &U::moverUp).field("moverDown", &U::moverDown);
    t.op("TemblorCam", &U::TemblorCam);
}
