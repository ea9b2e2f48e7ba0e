#pragma once
// Files between the game and the player on a browser page: a file offered is downloaded
// (a Blob behind an <a download>), and window.gatefall.lastOffered remembers it; a file
// asked for is chosen through the page's <input type=file id=import-file>, and its text
// reaches the game on the frame after the browser has read it (deliver()).
#include <functional>
#include <optional>
#include <string>

#include "engine/storage/file_exchange.hpp"

namespace platform {

class PageFiles final : public engine::FileExchange {
public:
    PageFiles();
    ~PageFiles() override;
    PageFiles(const PageFiles&) = delete;
    PageFiles& operator=(const PageFiles&) = delete;

    std::string offer(std::string_view name, std::string_view text) override;
    // A second pick before the first file came replaces the first's callback.
    bool pick(std::function<void(std::string text)> chosen) override;

    // Hands a chosen file's text to its callback; once a frame, from the game's frame.
    void deliver();

    // The page read the chosen file (called from the page's script).
    void chosen(std::string text);

private:
    std::function<void(std::string)> waiting_;
    std::optional<std::string> arrived_;
};

}  // namespace platform
