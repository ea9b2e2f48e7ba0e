#pragma once
// Files that leave the game or come into it at the player's request: the saved game
// exported to keep or to carry to another device, and one brought back. Where a file goes
// is the platform's business: a download in a browser, a file in the data folder on the
// desktop. The world holds one (World::files()); a world without one refuses politely.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class FileExchange {
public:
    virtual ~FileExchange() = default;

    // Hands `text` to the player as a file called `name` (a plain file name, no folder).
    // Returns a line for the player saying where it went; throws std::runtime_error
    // (with a message for the player) when it could not be handed over.
    virtual std::string offer(std::string_view name, std::string_view text) = 0;

    // Asks the player for a file of at most `largest` bytes. Later, from the game's frame
    // (never from inside pick()), `chosen` is called with the file's bytes as they are,
    // or `refused` with a line for the player saying why the file chosen cannot be taken
    // in (it cannot be read, or it is larger); neither when the player cancels. Returns
    // false when there is no file to ask for (then nothing is called).
    virtual bool pick(std::size_t largest, std::function<void(std::string text)> chosen,
                      std::function<void(std::string why)> refused) = 0;
};

}  // namespace engine
