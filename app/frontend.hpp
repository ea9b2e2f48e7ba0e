#pragma once
// What `play` needs from a window, without knowing how one is made: the command line stays
// headless and links no window library; the executable hands it a frontend that opens
// windows (the tests of the command line run without one).
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace engine {
class World;
}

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
};

class Frontend {
public:
    virtual ~Frontend() = default;
    // Throws FrontendError.
    virtual std::unique_ptr<GameView> open(const WindowRequest& request) = 0;
};

}  // namespace gatefall::cli
