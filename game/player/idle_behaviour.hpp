#pragma once
// On the warrior's idle state: the combo starts over here, and a latched press starts
// the first hit.
#include "engine/animation/animator.hpp"

namespace gatefall {

class IdleBehaviour : public engine::StateBehaviour {
public:
    void onStateEnter(engine::Animator& animator) override;
    void onStateUpdate(engine::Animator& animator) override;
};

}  // namespace gatefall
