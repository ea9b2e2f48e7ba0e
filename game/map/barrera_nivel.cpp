/*
 * Opens a barrier once its condition is met. onStart launches one polling routine, which sets
 * puedePasar; while that flag is up, each fixed step moves the body through SubirOBajar.
 * DetenerMovimiento lowers the flag after timeMovimiento seconds and hands the camera back.
 */
#include "game/map/barrera_nivel.hpp"

#include "engine/audio/audio_clip.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/world.hpp"
#include "game/events/narration.hpp"
#include "game/map/show_interactable_btn.hpp"
#include "game/map/spawn_enemy.hpp"
#include "game/sound/controlador_sonido.hpp"

namespace gatefall {

// The spawner takes precedence: when both references are set, the interaction area is never
// watched.
void BarreraNivel::onStart() {
    rgb = getComponent<engine::Rigidbody>();
    if (spawn) {
        startRoutine(RevisarSpawn());
    } else if (showInteractableBtn) {
        startRoutine(RevisarInteractable());
    }
    // With neither, the barrier stays where it is.
}

engine::Routine BarreraNivel::RevisarSpawn() {
    for (;;) {
        // The wait comes before the test, so the barrier opens a second after the start at the
        // earliest. A spawner that no longer exists reads as not finished, and the polling goes
        // on.
        co_await engine::waitSeconds(1);
        puedePasar = spawn && spawn->oleadasFinish;
        if (puedePasar) break;
    }
    startRoutine(DetenerMovimiento());
}

engine::Routine BarreraNivel::RevisarInteractable() {
    for (;;) {
        co_await engine::waitSeconds(1);
        spawnTermino = showInteractableBtn && showInteractableBtn->interactuando;
        if (spawnTermino) break;
    }
    puedePasar = true;
    startRoutine(DetenerMovimiento());
}

// Runs on every fixed step, so the sound, the event and the camera takeover each have their own
// flag to happen once per opening, not once per step.
void BarreraNivel::SubirOBajar() {
    if (!puedePasar) return;
    if (audioEfecto && audioB) {
        audioB = false;
        if (ControladorSonido* sonido = ControladorSonido::Instance.get()) sonido->EjecutarSonidoEn(audioEfecto, 1, 1, transform().position());
    }
    if (!abierta_) {
        abierta_ = true;
        Raise(world(), events::BarrierOpens{gameObject().name()});
    }
    // Without a camera there is nothing to take over (and nothing to hand back later).
    if (seguirConCamara && !camaraAsignada && camara) {
        followAnterior = camara->target();
        camara->setTarget(&gameObject());
        camaraAsignada = true;
    }
    if (!rgb) return;
    // Speed times step length, so the distance does not depend on the step rate: 0.1 a second for
    // 1 second moves the barrier about 0.1 units in all.
    const engine::Vec3 paso = transform().up() * (velOpen * world().time().fixedDeltaTime);
    rgb->movePosition(rgb->position() + (bajar ? -paso : paso));
}

engine::Routine BarreraNivel::DetenerMovimiento() {
    co_await engine::waitSeconds(timeMovimiento);
    // Ends the movement; the polling routine has already finished, so nothing here raises the flag
    // again.
    puedePasar = false;
    // Only a camera this barrier took is handed back: one it never followed keeps its
    // own target instead of being left with none.
    if (camara && camaraAsignada) camara->setTarget(followAnterior.get());
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::BarreraNivel, "BarreraNivel") {
    using B = gatefall::BarreraNivel;
    t.field("velOpen", &B::velOpen).field("timeMovimiento", &B::timeMovimiento).field("bajar", &B::bajar);
    t.field("spawn", &B::spawn).field("showInteractableBtn", &B::showInteractableBtn);
    t.field("seguirConCamara", &B::seguirConCamara).field("camara", &B::camara);
    t.field("audioEfecto", &B::audioEfecto);
    t.field("spawnTermino", &B::spawnTermino).field("puedePasar", &B::puedePasar);
    t.field("camaraAsignada", &B::camaraAsignada).field("audioB", &B::audioB);
}
