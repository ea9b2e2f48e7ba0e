#pragma once
// The command line's window and sound in a browser: the page's canvas drawn by the
// OpenGL ES renderer on WebGL2, heard through emscripten's OpenAL (Web Audio), files
// downloaded and chosen through the page. Linked into the browser executable only.
#include "app/frontend.hpp"

namespace platform {
class PageFiles;
class PageWindow;
}  // namespace platform

namespace gatefall::cli {

class BrowserFrontend : public Frontend {
public:
    std::unique_ptr<GameView> open(const WindowRequest& request) override;
    std::unique_ptr<engine::AudioDevice> openSound(const std::filesystem::path& contentDir) override;
    std::unique_ptr<engine::FileExchange> openFiles() override;

    // What was opened last (null before): the page's hooks read the layout and hand over
    // chosen files through them.
    ::platform::PageWindow* page() const { return page_; }
    ::platform::PageFiles* files() const { return files_; }

private:
    ::platform::PageWindow* page_ = nullptr;
    ::platform::PageFiles* files_ = nullptr;
};

}  // namespace gatefall::cli
