#pragma once
// Turns its object about its own vertical axis in steps at most every vecesPorS seconds.
#include "engine/scene/object.hpp"

namespace gatefall {

class Rotar : public engine::Component {
public:
    float rotationTime = 0;  // degrees per second of frame time
    float vecesPorS = 0.04f;
    double startTime = 0;    // game time of the last step

    void onStart() override;
    void onUpdate() override;
};

}  // namespace gatefall
