#pragma once
// The level's gate set: moved under the block being fought, raised to shut the warrior
// in and lowered once the block is cleared. The movement itself comes with the level's
// barriers; the level controller only needs to start and stop it.
#include "engine/scene/object.hpp"
#include "engine/core/routine.hpp"

namespace gatefall {

class UpDownForSpawn : public engine::Component {
public:
    float velOpen = 1;
    float timeMovimiento = 1;
    bool moverUp = false;
    bool moverDown = false;

    engine::Routine UpForSpawn();
    engine::Routine DownForSpawn();
};

}  // namespace gatefall
