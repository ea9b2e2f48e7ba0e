#pragma once
// What the player chose on the settings screen, kept by the world: the music and effects
// volumes (0 to 1, in tenths), vibration on or off, and the desktop's overall volume (its
// minus and plus keys). A window's run fills it from the stored settings and writes it
// back when it changes; a headless run starts from these defaults and keeps nothing.
#include "engine/scene/world_local.hpp"

namespace gatefall {

struct PreferenciasJugador {
    static engine::WorldLocal<PreferenciasJugador> Actuales;

    float general = 1;
    float musica = 1;
    float efectos = 1;
    bool vibracion = true;

    bool operator==(const PreferenciasJugador&) const = default;
};

// Hands the world's sound the player's volumes. Until the mixer has a music bus of its
// own, the effects volume scales the mixer's one volume and the music volume is only
// kept: this is the one place to repoint once the buses are there.
void AplicarVolumenes(engine::World& world);

}  // namespace gatefall
