#pragma once
// The channel of a player at the screen: the joystick is held where told, a click presses
// the button at that path if it is shown and usable (a greyed or hidden one ignores it),
// keyboard buttons and keys go down for one frame. The same paths the input scripts take.
#include "engine/core/ref.hpp"
#include "game/bot/input_channel.hpp"

namespace engine {
class Joystick;
class World;
}  // namespace engine

namespace gatefall {

class WorldInput final : public InputChannel {
public:
    explicit WorldInput(engine::World& world) : world_(world) {}
    void send(const PlayerInput& input) override;

private:
    engine::World& world_;
    engine::Ref<engine::Joystick> joystick_;  // found again once its scene is gone
};

}  // namespace gatefall
