#pragma once
// The desktop's file exchange: files go to and come from folders beside the saved game.
// A file handed to the player is written as <data-dir>/exports/NAME (the folder made if
// need be, the file replaced whole, never left half written); a file asked for is
// <data-dir>/imports/gatefall-save.json, when the player has put it there, and its text
// reaches the game in the next frame (or why it cannot: unreadable, not a regular file,
// too large). With no such file there is nothing to ask for.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/storage/file_exchange.hpp"

namespace engine {
class World;
}

namespace gatefall::cli {

class FolderFileExchange : public engine::FileExchange {
public:
    static constexpr const char* kImportName = "gatefall-save.json";

    FolderFileExchange(engine::World& world, std::filesystem::path dataDir);

    std::string offer(std::string_view name, std::string_view text) override;
    bool pick(std::size_t largest, std::function<void(std::string text)> chosen,
              std::function<void(std::string why)> refused) override;

    std::filesystem::path exportDir() const { return dataDir_ / "exports"; }
    std::filesystem::path importFile() const { return dataDir_ / "imports" / kImportName; }

private:
    engine::World& world_;
    std::filesystem::path dataDir_;
};

}  // namespace gatefall::cli
