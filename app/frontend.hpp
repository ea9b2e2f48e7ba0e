#pragma once
// What `play` needs from a window, without knowing how one is made: the command line stays
// headless and links no window library; the executable hands it a frontend that opens
// windows (the tests of the command line run without one).
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/settings.hpp"

#include "engine/storage/file_exchange.hpp"

namespace engine {
class AudioDevice;
class World;
}  // namespace engine

namespace gatefall::cli {

struct WindowRequest {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
};

class FrontendError : public std::runtime_error {
public:
    FrontendError(const std::string& what, bool noDisplay) : std::runtime_error(what), noDisplay_(noDisplay) {}
    bool noDisplay() const { return noDisplay_; }

private:
    bool noDisplay_;
};

// An open window showing the game.
class GameView {
public:
    virtual ~GameView() = default;
    // Hands the player's input to the world; false once the window is closed.
    virtual bool pumpEvents(engine::World& world) = 0;
    virtual void present(const engine::World& world) = 0;
    // Shows the frame and writes it as a PNG; throws std::runtime_error on failure.
    virtual void presentAndSave(const engine::World& world, const std::filesystem::path& png) = 0;
    // Holds the frame rate to one frame per `seconds` while someone watches.
    virtual void pace(double seconds) = 0;
    // Someone can see it (it is not drawn offscreen).
    virtual bool watched() const = 0;

    // The player's settings as the window holds them now: its size when not full screen,
    // full screen, and the volume and the frame-rate display its keys change.
    virtual Settings settings() const = 0;
    // Sizes the window and sets the rest; before the first frame is shown, nobody sees
    // the window change.
    virtual void useSettings(const Settings& settings) = 0;
};

class Frontend {
public:
    virtual ~Frontend() = default;
    // Throws FrontendError.
    virtual std::unique_ptr<GameView> open(const WindowRequest& request) = 0;
    // The sound of a run with a window, playing clips from `contentDir`; null to stay
    // silent. Throws FrontendError when no sound output can be opened.
    virtual std::unique_ptr<engine::AudioDevice> openSound(const std::filesystem::path& contentDir) = 0;
    // How files reach the player and come from them in a run with a window (World::files());
    // null where the frontend has no way of its own.
    virtual std::unique_ptr<engine::FileExchange> openFiles() { return nullptr; }
};

}  // namespace gatefall::cli
