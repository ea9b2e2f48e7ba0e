#pragma once
// What the wave and boss spawners of a level share: the living enemies as the enemy pool
// knows them, an enemy of a kind taken from that pool, and the heading toward the warrior.
#include "engine/core/math.hpp"
#include "engine/scene/object.hpp"

namespace gatefall {

class EnemigosDelNivel {
public:
    // Every enemy the enemy pool ever made that is alive now (tagged "Enemy"), whichever
    // block it fights in. Enemies destroyed because their kind had a full pool are skipped.
    static int Vivos();

    // Takes an enemy of `tipo` from the enemy pool and places it. A kind the pool has no
    // template for is a fault of the block's settings: it is logged, naming `quien`, and
    // no enemy comes. Returns whether one came.
    static bool Sacar(int tipo, engine::Vec3 posicion, engine::Quat rotacion, const engine::Component& quien);

    // The upright rotation that looks from `desde` along the level toward `target`;
    // `desde`'s own rotation when there is no target or it stands straight above or below.
    static engine::Quat MirarHacia(const engine::Transform& desde, const engine::GameObject* target);
};

}  // namespace gatefall
