#pragma once
// What the keyboard does in the game, the same in a desktop window and in a browser page.
// Keys go by their names as the game knows them: lowercase, "a", "left", "space",
// "return", "keypad enter", "left ctrl", "escape", "f5", "-", "=", "+", "keypad -".
//
//   W A S D and the arrows hold the axes "Horizontal" and "Vertical"; Space presses "Jump"
//   (the dash), Enter, Left Ctrl and F press "Fire1" (the attack); J, K and L press the
//   three skill buttons, Q the potion button, Escape the pause button (or, paused, the
//   resume button), as a tap would; every key also goes down under its own name, except
//   Space: the game's own "space" key rebuilds a level's maze (a development key), so it
//   comes from F5 instead and a dash never rebuilds the level. F2, F3, F11 and minus and
//   plus are the window's own (frame rate, debug overlay, full screen, volume).
#include <string_view>

namespace engine {
class World;
}

namespace platform {

class ScreenLayout;

// The game screen's button handlers that keys and gamepad buttons press.
namespace press {
inline constexpr const char* kAttack = "BtnAtackBasic";
inline constexpr const char* kSkillSquare = "BtnCuadrado";
inline constexpr const char* kSkillTriangle = "BtnTriangulo";
inline constexpr const char* kSkillCircle = "BtnCirculo";
inline constexpr const char* kPotion = "BtnPotion";
inline constexpr const char* kPause = "PausarGame";
inline constexpr const char* kResume = "QuitarPausaGame";
}  // namespace press

// What the window does itself when a key goes down.
enum class WindowKey { None, ShowFps, DebugOverlay, VolumeDown, VolumeUp, FullScreen };

class KeyboardControls {
public:
    // A key went down (repeat: held down and repeating) or up. `layout` must be built for
    // the world as it is now; the buttons a key presses are found there. Returns what is
    // left for the window to do.
    WindowKey key(engine::World& world, const ScreenLayout& layout, std::string_view name, bool down, bool repeat);
    // Every held direction lets go (the window lost focus, the page was hidden).
    void releaseAll() { left_ = right_ = up_ = down_ = false; }

    // The directions held down.
    bool left() const { return left_; }
    bool right() const { return right_; }
    bool up() const { return up_; }
    bool down() const { return down_; }

private:
    bool left_ = false, right_ = false, up_ = false, down_ = false;
};

// Presses the pause button, or if there is none shown the resume button; whether one was.
bool pauseOrResume(const ScreenLayout& layout);

// A tenth of volume up or down, landing on whole tenths whatever the volume was; 0 to 1.
float stepVolume(float volume, int tenths);

}  // namespace platform
