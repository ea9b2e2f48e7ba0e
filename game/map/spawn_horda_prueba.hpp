#pragma once
// A test scene's helper, not a level's spawner: it brings a fixed list of enemies in from
// the enemy pool over time, at spawn points taken in turn, each facing the warrior.
//
// A unit waits while another of its own kind is still out of the pool (alive, dying or
// sinking), so each kind's object is reused and the narration, which names units by
// their object, tells one story per kind at a time; and it waits while `maxVivos`
// enemies are alive, so the warrior is never swamped. Both are tested once per second,
// as the level's spawners do.
#include <vector>

#include "engine/core/routine.hpp"
#include "engine/scene/object.hpp"

namespace gatefall {

class SpawnHordaPrueba : public engine::Component {
public:
    std::vector<int> tipos;            // enemy-pool kinds, in the order they come
    std::vector<engine::Vec3> puntos;  // spawn points, used in turn; none: this object's position
    float retrasoInicial = 2;          // seconds before the first
    float intervalo = 3;               // seconds from one arrival to the next, at least
    int maxVivos = 3;

    // The units of `tipo` the enemy pool has out; every kind when `tipo` is negative.
    int Fuera(int tipo) const;
    // Units of the pool alive now (tagged "Enemy").
    int Vivos() const;
    engine::Routine Horda();

    void onEnable() override;

private:
    void Traer(int tipo, engine::Vec3 punto);
};

}  // namespace gatefall
