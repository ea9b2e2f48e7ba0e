#pragma once
// On the warrior's dash state: leaving it ends the dash.
#include "engine/animation/animator.hpp"

namespace gatefall {

class DashBehaviour : public engine::StateBehaviour {
public:
    void onStateExit(engine::Animator& animator) override;
};

}  // namespace gatefall
