#pragma once
// Starts an animation each time its object appears (a panel that slides in, a notice that
// pops): fires the animator trigger `animTrigger`.
//
// An animator starts afresh when it is switched on, dropping the triggers set before, and
// when a whole tree is switched on the components come alive one after another: an
// animator that is not alive yet when this object appears (later on the same object, on a
// child) gets the trigger in this frame's update instead, before animators advance, so
// the animation starts in the same frame either way. An animator that is still off then
// gets nothing.
#include <string>

#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace engine {
class Animator;
}

namespace gatefall {

class EnableAnim : public engine::Component {
public:
    void onEnable() override;
    void onUpdate() override;

private:
    GF_REFLECTED;
    void Disparar();

    std::string animTrigger;
    engine::Ref<engine::Animator> animator;
    bool pendiente = false;  // appeared before its animator came alive
};

}  // namespace gatefall
