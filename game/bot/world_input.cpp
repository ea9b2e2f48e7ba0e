/*
 * Carries out one player input on the world, choosing the engine call by the input's kind.
 */
#include "game/bot/world_input.hpp"

#include "engine/scene/world.hpp"
#include "engine/ui/ui.hpp"

namespace gatefall {

void WorldInput::send(const PlayerInput& input) {
    switch (input.kind) {
        case PlayerInput::Kind::Joystick:
            // Searched for only while the reference is empty; in a scene without a joystick the
            // input is dropped.
            if (!joystick_) joystick_ = world_.findObjectOfType<engine::Joystick>();
            if (joystick_) joystick_->setInput(input.x, input.y);
            break;
        case PlayerInput::Kind::Click: engine::clickPath(world_, input.name); break;
        case PlayerInput::Kind::Press: world_.input().pressButton(input.name); break;
        case PlayerInput::Kind::Key: world_.input().pressKey(input.name); break;
    }
}

}  // namespace gatefall
