#pragma once
// The command line's window and sound in a browser: the page's canvas drawn by the
// OpenGL ES renderer on WebGL2, heard through emscripten's OpenAL (Web Audio), files
// downloaded and chosen through the page. Linked into the browser executable only.
#include <optional>

#include "app/frontend.hpp"

namespace platform {
class PageFiles;
class PageWindow;
}  // namespace platform

namespace gatefall::cli {

class BrowserFrontend : public Frontend {
public:
    // The page's canvas made ready ahead of the play's start, in a task of its own, so the
    // browser paints between the two; open() then hands it over (or what it threw).
    void prepareWindow();
    std::unique_ptr<GameView> open(const WindowRequest& request) override;
    // Silent at first: making a page's audio context is a long piece of the start, and a
    // page may not sound before the player's first touch, click or key anyway. The play's
    // sound comes from openSoundNow(), which the page calls on that first gesture.
    std::unique_ptr<engine::AudioDevice> openSound(const std::filesystem::path& contentDir) override;
    std::unique_ptr<engine::FileExchange> openFiles() override;

    // The play's sound output, once; null when the play asked for none or has it already.
    // Throws FrontendError when none can be opened.
    std::unique_ptr<engine::AudioDevice> openSoundNow();

    // What was opened last (null before): the page's hooks read the layout and hand over
    // chosen files through them.
    ::platform::PageWindow* page() const { return page_; }
    ::platform::PageFiles* files() const { return files_; }

private:
    std::unique_ptr<GameView> prepared_;
    std::optional<FrontendError> preparedError_;
    ::platform::PageWindow* page_ = nullptr;
    ::platform::PageFiles* files_ = nullptr;
    std::optional<std::filesystem::path> soundContent_;
};

}  // namespace gatefall::cli
