#pragma once
// The game's window: an SDL2 window with an OpenGL ES 3.0 context, the renderer, and the
// player's input turned into what the game reads.
//
// Input, as pumpEvents() hands it to the world:
//   touch      each finger through the touch router (the joystick follows the finger that
//              started on it, other fingers press buttons at the same time, a panel takes
//              the touches over the buttons behind it); the mouse is one more finger;
//   keyboard   W A S D and the arrows hold the axes "Horizontal" and "Vertical"; Space
//              presses "Jump" (the dash), Enter, Left Ctrl and F press "Fire1" (the
//              attack); J, K and L press the three skill buttons, Q the potion button,
//              Escape the pause button (or, paused, the resume button), as a tap would;
//              every key also goes down under its own name ("space", "j", "escape");
//              F3 shows the debug overlay, F2 the frame rate, F11 switches full screen;
//              minus and plus (or the keypad's) turn the volume down and up a tenth;
//   gamepad    (SDL's game controller database) the left stick and the pad move; A the
//              attack button, B "Jump", X, Y and the right shoulder the skills, the left
//              shoulder the potion, Start pauses and resumes.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace platform {

class ScreenLayout;
struct RenderStats;

struct WindowConfig {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::string title = "Gatefall";
    std::string fontPath;  // empty: the font the build was configured with
    // Kept off screen until the first frame is shown, so a window whose size or full
    // screen is changed before then (the player's settings) never flashes at another.
    bool hiddenUntilShown = false;
};

// What the player can change while playing and keeps for the next run: the window's size
// when not full screen (window points), full screen, the volume (0 to 1, in tenths from
// the keys) and the frame-rate display.
struct PlayerControls {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    float volume = 1;
    bool showFps = false;
    bool operator==(const PlayerControls&) const = default;
};

class WindowError : public std::runtime_error {
public:
    WindowError(const std::string& what, bool noDisplay) : std::runtime_error(what), noDisplay_(noDisplay) {}
    // There is no screen to show a window on (as opposed to a screen that refused one).
    bool noDisplay() const { return noDisplay_; }

private:
    bool noDisplay_;
};

class GameWindow {
public:
    // Opens the window; throws WindowError. With no display (SDL finds none, or falls back
    // to its offscreen or dummy driver without SDL_VIDEODRIVER asking for it) the error
    // says so.
    explicit GameWindow(const WindowConfig& config);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Hands every waiting event to the world; false once the window is closed.
    bool pumpEvents(engine::World& world);
    // Draws the world and shows it.
    void present(const engine::World& world);
    // Draws the world and writes the picture as a PNG (folders made as needed) before
    // showing it; throws std::runtime_error when the file cannot be written.
    void presentAndSave(const engine::World& world, const std::filesystem::path& png);
    // Draws the world and returns the picture, RGBA, top row first, without showing it.
    std::vector<std::uint8_t> capture(const engine::World& world);

    // Waits until everything drawn so far is on the picture (for timing a frame).
    void finish();

    // Sleeps until `seconds` have passed since the previous call, when someone can see
    // the window; an offscreen window runs as fast as it can.
    void pace(double seconds);

    int width() const;   // drawable pixels
    int height() const;
    // A person can see it: not drawn by the offscreen driver.
    bool visible() const;
    std::string videoDriver() const;
    std::string rendererDescription() const;
    const RenderStats& stats() const;
    const ScreenLayout& layout() const;
    // The player's controls as they stand (what the keys and the window's frame changed).
    PlayerControls controls() const;
    // Sizes the window (when not full screen), puts it full screen or back, and sets the
    // volume and the frame-rate display the keys then change.
    void setControls(const PlayerControls& controls);
    bool debugOverlay() const;
    void setDebugOverlay(bool on);
    // The scene's share of the drawing pixels along each side (1: all of them); the
    // screens are drawn at full size whatever it is.
    void setSceneScale(float scale);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Writes RGBA pixels, top row first, as a PNG; throws std::runtime_error on failure.
void writePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace platform
