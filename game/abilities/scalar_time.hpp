#pragma once
// Grows an effect from nothing to full size over `duration` seconds from each activation
// while sliding it forward to `positionZ`. It works in its parent's space: it belongs on
// the visible child of a pooled effect, which the pool places.
#include "engine/scene/object.hpp"

namespace gatefall {

class ScalarTime : public engine::Component {
public:
    float duration = 1;
    float positionZ = 0;
    double timeStart = 0;
    double durationEnd = 0;

    void onEnable() override;
    void onUpdate() override;
};

}  // namespace gatefall
