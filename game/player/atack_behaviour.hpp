#pragma once
// On each attack state of the warrior: it does not walk while the hit plays.
#include "engine/animation/animator.hpp"

namespace gatefall {

class AtackBehaviour : public engine::StateBehaviour {
public:
    void onStateEnter(engine::Animator& animator) override;
    void onStateExit(engine::Animator& animator) override;
};

}  // namespace gatefall
