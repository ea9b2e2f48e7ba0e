#pragma once
// The game drawn on a browser page: a WebGL2 context on the page's canvas, the renderer,
// and the player's input turned into what the game reads, as the desktop window does.
//
// The canvas is drawn at its CSS size times the device's pixel ratio (checked every
// frame, so a turn of the phone or a resized window lays the screens out afresh). The
// scene under the screens gets fewer pixels where that costs too much: at most 2 per
// CSS pixel, fewer while the drawings fall behind (platform/view/resolution_governor.hpp);
// the text and the screens keep them all. Under a software renderer, where stretching the
// scene costs more than it saves, the scene keeps every pixel too.
// Input, handed to the world by pumpEvents() in the order it came:
//   touch      each finger through the touch router, as on the desktop (the joystick
//              follows the finger that started on it, other fingers press buttons); a
//              finger the browser takes back (touchcancel) lets go without clicking;
//   mouse      the left button is one more finger;
//   keyboard   the desktop's keys (platform/view/key_actions.hpp), by the physical key
//              for letters (W A S D wherever the layout puts them); F11 is left to the
//              browser, which puts the page full screen itself.
// When the page is hidden every finger and key lets go.
#include <cstdint>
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

class PageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PageConfig {
    std::string canvas = "#canvas";  // a CSS selector
    std::string fontPath;            // empty: the font packed with the page's data
};

class PageWindow {
public:
    // Makes the WebGL2 context and the renderer; throws PageError saying what is missing.
    explicit PageWindow(const PageConfig& config);
    ~PageWindow();
    // Waits for what the making left to the GPU process (the renderer's shader programs,
    // compiled meanwhile); throws PageError if they cannot draw. Drawing does it first if
    // nobody has.
    void finishOpening();
    PageWindow(const PageWindow&) = delete;
    PageWindow& operator=(const PageWindow&) = delete;

    // Sizes the canvas to the page and hands the input that came since the last call to
    // the world.
    void pumpEvents(engine::World& world);
    // Draws the world; the browser shows it when the frame's callback returns.
    void present(const engine::World& world);
    // The frame just drawn, RGBA, top row first.
    std::vector<std::uint8_t> capture(const engine::World& world);

    int width() const;  // drawing pixels
    int height() const;
    // Drawing pixels per CSS pixel of the page.
    double pixelRatio() const;
    // The scene's drawing pixels per CSS pixel, at most pixelRatio().
    double sceneRatio() const;
    // Holds the scene at `ratio` (0: it adapts again), for measuring one against another.
    void pinSceneRatio(double ratio);
    const ScreenLayout& layout() const;
    const RenderStats& stats() const;
    std::string rendererDescription() const;

    // What the keys change, as on the desktop.
    float volume() const;
    void setVolume(float volume);
    bool showFps() const;
    void setShowFps(bool on);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The game's name for a key of a browser keyboard event: its `key` and `code` as the
// browser gives them ("ArrowLeft", "KeyA", "NumpadEnter") to "left", "a", "keypad enter".
// Empty for a key the game has no name for.
std::string gameKeyName(const std::string& key, const std::string& code);

}  // namespace platform
