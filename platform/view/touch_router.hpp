#pragma once
// Fingers on the game screen. Each finger belongs to what it first touched: a finger that
// lands on the joystick steers it wherever it then slides, until it lifts (the stick goes
// back to rest); a finger that lands on a button clicks it when it lifts over that same
// button, so several fingers work at once, one on the stick and others on buttons. A
// finger that lands on a panel's picture, or on nothing, does nothing. The mouse is one
// more finger.
#include <map>

#include "engine/core/ref.hpp"
#include "platform/view/screen_layout.hpp"

namespace platform {

class TouchRouter {
public:
    // Finger ids are the host's; (x, y) in window pixels of the layout given.
    void down(const ScreenLayout& layout, long finger, float x, float y);
    void move(const ScreenLayout& layout, long finger, float x, float y);
    void up(const ScreenLayout& layout, long finger, float x, float y);
    // Every finger lets go without clicking (the window lost focus, or was resized).
    void cancelAll();

    // Whether a finger holds this button down now (drawn pressed).
    bool held(const engine::Button* button) const;
    std::size_t fingerCount() const { return fingers_.size(); }

private:
    struct Finger {
        engine::Ref<engine::Joystick> stick;
        engine::Ref<engine::Button> button;
        UiRect stickRect;
    };
    void steer(Finger& f, float x, float y);
    std::map<long, Finger> fingers_;
};

}  // namespace platform
