#pragma once
// Restarts the scene being played (the game-over panel's restart). Progress is already
// saved, so the scene simply starts afresh from the saved game.
#include "engine/scene/object.hpp"

namespace gatefall {

class ResetEcena : public engine::Component {
public:
    void Resetear();
};

}  // namespace gatefall
