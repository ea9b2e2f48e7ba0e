#pragma once
// Fingers on the game screen. Each finger belongs to what it first touched: a finger that
// lands on the joystick steers it wherever it then slides, until it lifts (the stick goes
// back to rest); a finger that lands on a button clicks it when it lifts over that same
// button, so several fingers work at once, one on the stick and others on buttons. A
// finger that lands on a draggable widget carries it along (kept on the screen) until it
// lifts. A finger that lands on nothing inside a floating stick's zone brings that stick
// under the finger and steers it from there; the stick goes back to its place when the
// finger lifts. A finger that lands on a panel's picture, or on nothing else, does
// nothing. The mouse is one more finger.
#include <map>

#include "engine/core/ref.hpp"
#include "platform/view/screen_layout.hpp"

namespace engine {
class LayoutRect;
}

namespace platform {

class TouchRouter {
public:
    // Finger ids are the host's; (x, y) in window pixels of the layout given.
    void down(const ScreenLayout& layout, long finger, float x, float y);
    void move(const ScreenLayout& layout, long finger, float x, float y);
    void up(const ScreenLayout& layout, long finger, float x, float y);
    // Every finger lets go without clicking (the window lost focus, or was resized): a
    // floating stick goes back, a dragged widget is dropped where it is.
    void cancelAll();
    // The mouse wheel turned `notches` (up positive) over (x, y): the list there scrolls.
    void wheel(const ScreenLayout& layout, float x, float y, float notches);
    // How far a finger on a list goes before it scrolls the list instead of pressing the
    // button it landed on, in window pixels.
    static constexpr float kScrollSlop = 12;

    // Whether a finger holds this button down now (drawn pressed).
    bool held(const engine::Button* button) const;
    std::size_t fingerCount() const { return fingers_.size(); }

private:
    struct Finger {
        engine::Ref<engine::Joystick> stick;
        engine::Ref<engine::Button> button;
        engine::Ref<engine::Draggable> drag;
        // A list under the finger: it scrolls once the finger has moved far enough.
        engine::Ref<engine::ScrollView> list;
        bool scrolling = false;
        float lastY = 0, startY = 0, listScale = 1;
        UiRect stickRect;
        // A floating stick's rectangle and where it goes back to.
        engine::Ref<engine::LayoutRect> floated;
        float homeX = 0, homeY = 0;
        // A dragged widget: where in it the finger holds it.
        float grabX = 0, grabY = 0;
    };
    void steer(Finger& f, float x, float y);
    void release(Finger& f);
    bool floatStick(const ScreenLayout& layout, Finger& f, float x, float y);
    std::map<long, Finger> fingers_;
};

}  // namespace platform
