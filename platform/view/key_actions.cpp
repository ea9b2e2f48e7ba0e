/*
 * Turns key names into held directions, simulated key and button presses, or a request handed back
 * to the window. A key event first updates the held directions, and only a fresh press goes on to
 * the world's input or the layout's buttons. Volume requests come back as a direction, and
 * stepVolume does the arithmetic of a step.
 */
#include "platform/view/key_actions.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/world.hpp"
#include "platform/view/screen_layout.hpp"

namespace platform {

bool pauseOrResume(const ScreenLayout& layout) {
    return layout.pressButtonFor(press::kPause) || layout.pressButtonFor(press::kResume);
}

// Rounding after the step is what snaps to tenths: 0.34 one step up is round(4.4) / 10 = 0.4, and
// 1.0 up is clamped back to 1.
float stepVolume(float volume, int tenths) {
    const float v = std::round(volume * 10 + static_cast<float>(tenths)) / 10;
    return std::clamp(v, 0.0f, 1.0f);
}

WindowKey KeyboardControls::key(engine::World& world, const ScreenLayout& layout, std::string_view name, bool down,
                                bool repeat) {
    if (name == "a" || name == "left") left_ = down;
    else if (name == "d" || name == "right") right_ = down;
    else if (name == "w" || name == "up") up_ = down;
    else if (name == "s" || name == "down") down_ = down;
    // Directions are set above this return so that a release reaches them; everything below
    // happens once per press.
    if (!down || repeat || name.empty()) return WindowKey::None;

    engine::Input& input = world.input();
    if (name != "space") input.pressKey(name);
    if (name == "space") input.pressButton("Jump");
    else if (name == "f5") input.pressKey("space");
    else if (name == "return" || name == "keypad enter" || name == "left ctrl" || name == "f") input.pressButton("Fire1");
    else if (name == "j") layout.pressButtonFor(press::kSkillSquare);
    else if (name == "k") layout.pressButtonFor(press::kSkillTriangle);
    else if (name == "l") layout.pressButtonFor(press::kSkillCircle);
    else if (name == "q") layout.pressButtonFor(press::kPotion);
    else if (name == "escape") pauseOrResume(layout);
    else if (name == "f2") return WindowKey::ShowFps;
    else if (name == "f3") return WindowKey::DebugOverlay;
    else if (name == "-" || name == "keypad -") return WindowKey::VolumeDown;
    else if (name == "=" || name == "+" || name == "keypad +") return WindowKey::VolumeUp;
    else if (name == "f11") return WindowKey::FullScreen;
    return WindowKey::None;
}

}  // namespace platform
