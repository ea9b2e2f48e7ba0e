#include "app/browser_frontend.hpp"

#include "platform/html5/page_files.hpp"
#include "platform/html5/page_window.hpp"
#include "platform/openal/openal_device.hpp"

namespace gatefall::cli {

namespace {

// The page is always seen while it runs (a hidden page gets no frames), its size is the
// browser's, and full screen is the browser's: the settings keep what they had for those,
// and follow the volume and the frame-rate display.
class BrowserView : public GameView {
public:
    explicit BrowserView(const ::platform::PageConfig& config) : page_(config) {}
    bool pumpEvents(engine::World& world) override {
        page_.pumpEvents(world);
        return true;
    }
    void present(const engine::World& world) override { page_.present(world); }
    void presentAndSave(const engine::World&, const std::filesystem::path& png) override {
        throw std::runtime_error("a browser page keeps no screenshots (" + png.string() + ")");
    }
    // The browser calls for each frame when the screen is ready for one.
    void pace(double) override {}
    bool watched() const override { return true; }

    Settings settings() const override {
        Settings s = kept_;
        s.volume = page_.volume();
        s.showFps = page_.showFps();
        return s;
    }
    void useSettings(const Settings& s) override {
        kept_ = s;
        page_.setVolume(s.volume);
        page_.setShowFps(s.showFps);
    }

    ::platform::PageWindow& page() { return page_; }

private:
    ::platform::PageWindow page_;
    Settings kept_;
};

}  // namespace

void BrowserFrontend::prepareWindow() {
    if (prepared_ || preparedError_) return;
    try {
        auto view = std::make_unique<BrowserView>(::platform::PageConfig{});
        page_ = &view->page();
        prepared_ = std::move(view);
    } catch (const ::platform::PageError& e) {
        preparedError_.emplace(e.what(), false);
    }
}

std::unique_ptr<GameView> BrowserFrontend::open(const WindowRequest&) {
    prepareWindow();
    if (preparedError_) {
        const FrontendError e = *preparedError_;
        preparedError_.reset();
        throw e;
    }
    return std::move(prepared_);
}

std::unique_ptr<engine::AudioDevice> BrowserFrontend::openSound(const std::filesystem::path& contentDir) {
    soundContent_ = contentDir;
    return nullptr;
}

std::unique_ptr<engine::AudioDevice> BrowserFrontend::openSoundNow() {
    if (!soundContent_) return nullptr;
    const std::filesystem::path contentDir = std::move(*soundContent_);
    soundContent_.reset();
    try {
        return std::make_unique<gatefall::platform::OpenAlDevice>(contentDir);
    } catch (const gatefall::platform::AudioDeviceError& e) {
        throw FrontendError(e.what(), false);
    }
}

std::unique_ptr<engine::FileExchange> BrowserFrontend::openFiles() {
    auto files = std::make_unique<::platform::PageFiles>();
    files_ = files.get();
    return files;
}

}  // namespace gatefall::cli
