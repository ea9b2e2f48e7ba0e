#pragma once
// Files between the game and the player on a browser page: a file offered is downloaded
// (a Blob behind an <a download>), and window.gatefall.lastOffered remembers it; a file
// asked for is chosen through the page's <input type=file id=import-file>, and its bytes
// reach the game, undecoded, on the frame after the browser has read them (deliver()); a
// file larger than the game asked for is refused unread.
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
    // A second pick before the first file came replaces the first's callbacks.
    bool pick(std::size_t largest, std::function<void(std::string text)> chosen,
              std::function<void(std::string why)> refused) override;

    // Hands a chosen file's bytes (or why it was refused) to its callback; once a frame,
    // from the game's frame.
    void deliver();

    // The page read the chosen file, or could not (called from the page's script).
    void chosen(std::string text);
    void refused(std::string why);
    std::size_t largest() const { return largest_; }

private:
    struct Arrival {
        std::string text;  // the bytes, or why they could not be had
        bool refused = false;
    };
    std::function<void(std::string)> waiting_;
    std::function<void(std::string)> refusing_;
    std::optional<Arrival> arrived_;
    std::size_t largest_ = 0;
};

}  // namespace platform
