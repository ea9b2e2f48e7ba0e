/*
 * Checks the opening once, shortly after start, and from then on only answers bodies tagged Player
 * entering the trigger: dust, a kick to the warrior's velocity, a narration event and a sound.
 * Nothing is remembered between entries, so each new entry pushes with full strength again.
 */
#include "game/map/trampa_viento.hpp"

#include "engine/audio/audio_clip.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/effects.hpp"
#include "engine/scene/world.hpp"
#include "game/events/narration.hpp"
#include "game/player/control_personaje.hpp"
#include "game/sound/controlador_sonido.hpp"

namespace gatefall {

// The maze shows or hides the side pieces as it places the block; a moment later the
// trap knows whether its opening leads anywhere.
void TrampaViento::onStart() { invoke("VerificarPuerta", 0.25f); }

void TrampaViento::VerificarPuerta() {
    if (puerta && puerta->activeSelf()) gameObject().setActive(false);
}

void TrampaViento::onTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    if (polvo) polvo->restart();
    ControlPersonaje* warrior = ControlPersonaje::Instance.get();
    if (warrior && warrior->rgb) {
        // Added once per entry, not per step: with fuerza 5, a body moving at 3 against the wind
        // ends up moving at 2 along it.
        warrior->rgb->velocity += transform().forward() * fuerza;
        Raise(world(), events::WindPush{gameObject().name()});
    }
    if (audioC)
        if (ControladorSonido* sonido = ControladorSonido::Instance.get()) sonido->EjecutarSonidoEn(audioC, 1, 1, transform().position());
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::TrampaViento, "TrampaViento") {
    using T = gatefall::TrampaViento;
    t.field("puerta", &T::puerta).field("fuerza", &T::fuerza).field("polvo", &T::polvo).field("audioC", &T::audioC);
    t.op("VerificarPuerta", &T::VerificarPuerta);
}
