#include <iostream>

#include "app/cli.hpp"
#include "app/frontend.hpp"
#include "platform/sdl/game_window.hpp"

namespace {

// The command line's windows are the platform's SDL windows.
class SdlView : public gatefall::cli::GameView {
public:
    explicit SdlView(const platform::WindowConfig& config) : window_(config) {}
    bool pumpEvents(engine::World& world) override { return window_.pumpEvents(world); }
    void present(const engine::World& world) override { window_.present(world); }
    void presentAndSave(const engine::World& world, const std::filesystem::path& png) override {
        window_.presentAndSave(world, png);
    }
    void pace(double seconds) override { window_.pace(seconds); }
    bool watched() const override { return window_.visible(); }

private:
    platform::GameWindow window_;
};

class SdlFrontend : public gatefall::cli::Frontend {
public:
    std::unique_ptr<gatefall::cli::GameView> open(const gatefall::cli::WindowRequest& r) override {
        platform::WindowConfig config;
        config.width = r.width;
        config.height = r.height;
        config.fullscreen = r.fullscreen;
        try {
            return std::make_unique<SdlView>(config);
        } catch (const platform::WindowError& e) {
            throw gatefall::cli::FrontendError(e.what(), e.noDisplay());
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    SdlFrontend frontend;
    return gatefall::cli::run(args, std::cout, std::cerr, &frontend);
}
