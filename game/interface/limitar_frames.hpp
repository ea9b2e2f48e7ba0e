#pragma once
// Caps the game's frame rate: a scene that carries one asks the platform for `fps` frames a
// second as it is set up. The platform's frame loop reads the target from the world's time;
// a headless run steps at its own fixed rate whatever the target.
#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace gatefall {

class LimitarFrames : public engine::Component {
public:
    // Frames a second; 0 or less leaves the rate to the platform.
    int fps = 12;

    void onCreate() override;
};

}  // namespace gatefall
