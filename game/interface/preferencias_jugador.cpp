/*
 * Holds each world's player settings and sets that world's master volume to general times effects,
 * so 0.5 and 0.8 give 0.4.
 */
#include "game/interface/preferencias_jugador.hpp"

#include "engine/audio/audio_mixer.hpp"
#include "engine/scene/world.hpp"

namespace gatefall {

engine::WorldLocal<PreferenciasJugador> PreferenciasJugador::Actuales;

void AplicarVolumenes(engine::World& world) {
    const PreferenciasJugador& p = PreferenciasJugador::Actuales.in(world);
    world.system<engine::AudioMixer>().setMasterVolume(p.general * p.efectos);
}

}  // namespace gatefall
