#pragma once
// On the state between the first and second hit: the window in which a press goes on to
// the second hit.
#include <string>
#include <utility>

#include "engine/animation/animator.hpp"

namespace gatefall {

class TranscicionOneBehaviour : public engine::StateBehaviour {
public:
    TranscicionOneBehaviour() : TranscicionOneBehaviour("Atack2", 2) {}

    void onStateEnter(engine::Animator& animator) override;
    void onStateUpdate(engine::Animator& animator) override;
    void onStateExit(engine::Animator& animator) override;

protected:
    // The window before a later hit works the same way with that hit's trigger.
    TranscicionOneBehaviour(std::string trigger, int golpe) : trigger_(std::move(trigger)), golpe_(golpe) {}

private:
    std::string trigger_;
    int golpe_;
};

}  // namespace gatefall
