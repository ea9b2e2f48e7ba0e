/*
 * Puts the SDL window and the OpenAL device behind the interfaces the command line uses. Calls on
 * the view go straight to the window it owns, settings are converted between the two sides'
 * structs, and platform exceptions leave as FrontendError.
 */
#include "app/sdl_frontend.hpp"

#include "platform/openal/openal_device.hpp"
#include "platform/sdl/game_window.hpp"

namespace gatefall::cli {

namespace {

class SdlView : public GameView {
public:
    explicit SdlView(const ::platform::WindowConfig& config) : window_(config) {}
    bool pumpEvents(engine::World& world) override { return window_.pumpEvents(world); }
    void present(const engine::World& world) override { window_.present(world); }
    void presentAndSave(const engine::World& world, const std::filesystem::path& png) override {
        window_.presentAndSave(world, png);
    }
    void pace(double seconds) override { window_.pace(seconds); }
    bool watched() const override { return window_.visible(); }

    // Reads the window's current controls, so changes made there since useSettings are included.
    Settings settings() const override {
        const ::platform::PlayerControls c = window_.controls();
        Settings s;
        s.width = c.width;
        s.height = c.height;
        s.fullScreen = c.fullscreen;
        s.volume = c.volume;
        s.showFps = c.showFps;
        return s;
    }
    void useSettings(const Settings& s) override {
        // The braced values are matched by position, so their order must follow the fields that
        // setControls expects.
        window_.setControls({s.width, s.height, s.fullScreen, s.volume, s.showFps});
    }

private:
    ::platform::GameWindow window_;
};

}  // namespace

std::unique_ptr<GameView> SdlFrontend::open(const WindowRequest& r) {
    ::platform::WindowConfig config;
    config.width = r.width;
    config.height = r.height;
    config.fullscreen = r.fullscreen;
    // The player's settings size it before it is first seen.
    config.hiddenUntilShown = true;
    try {
        return std::make_unique<SdlView>(config);
    } catch (const ::platform::WindowError& e) {
        // Passes on whether the cause was a missing display, so the caller can tell that case from
        // other failures.
        throw FrontendError(e.what(), e.noDisplay());
    }
}

std::unique_ptr<engine::AudioDevice> SdlFrontend::openSound(const std::filesystem::path& contentDir) {
    try {
        return std::make_unique<gatefall::platform::OpenAlDevice>(contentDir);
    } catch (const gatefall::platform::AudioDeviceError& e) {
        // A sound failure has nothing to do with a display, hence the fixed false.
        throw FrontendError(e.what(), false);
    }
}

}  // namespace gatefall::cli
