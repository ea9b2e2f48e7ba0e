#include "app/folder_file_exchange.hpp"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "app/whole_file.hpp"
#include "engine/scene/world.hpp"

namespace gatefall::cli {

namespace fs = std::filesystem;

namespace {

// Files the player chose, handed to the game in the frame after they were asked for, as
// the exchange promises: never from inside pick().
class PickedFiles : public engine::System {
public:
    explicit PickedFiles(engine::World&) {}
    void add(std::function<void()> delivery) { pending_.push_back(std::move(delivery)); }
    void lateUpdate() override {
        // The swap empties the queue first: a callback that picks again adds to pending_, not to
        // the list being walked, and waits for the next lateUpdate().
        std::vector<std::function<void()>> due;
        due.swap(pending_);
        for (auto& deliver : due) deliver();
    }

private:
    std::vector<std::function<void()>> pending_;
};

}  // namespace

FolderFileExchange::FolderFileExchange(engine::World& world, fs::path dataDir)
    : world_(world), dataDir_(std::move(dataDir)) {}

std::string FolderFileExchange::offer(std::string_view name, std::string_view text) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        throw std::runtime_error("cannot export to '" + std::string(name) + "': not a plain file name");
    const fs::path dir = exportDir();
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) throw std::runtime_error("cannot make the folder " + dir.string() + ": " + ec.message());
    const fs::path target = dir / std::string(name);
    std::string error;
    if (!writeWholeFile(target, text, false, std::nullopt, error)) throw std::runtime_error(error);
    return "Written to " + target.string();
}

bool FolderFileExchange::pick(std::size_t largest, std::function<void(std::string text)> chosen,
                              std::function<void(std::string why)> refused) {
    const fs::path file = importFile();
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0 && errno == ENOENT) return false;
    // The file is there: whatever comes of it, the player is told in the next frame.
    auto refuse = [&](const std::string& why) {
        world_.system<PickedFiles>().add([refused = std::move(refused), why] { refused(why); });
        return true;
    };
    const std::string there = file.string() + " is there but cannot be read: ";
    if (::stat(file.c_str(), &st) != 0) return refuse(there + std::strerror(errno));
    // Only a regular file: a pipe would hold the frame until something wrote to it.
    if (!S_ISREG(st.st_mode)) return refuse(there + (S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file"));
    WholeFile read = readWholeFile(file, largest, "a saved game");
    if (!read.text) return refuse(read.tooLarge ? read.error : there + read.why);
    world_.system<PickedFiles>().add([chosen = std::move(chosen), text = std::move(*read.text)] { chosen(text); });
    return true;
}

}  // namespace gatefall::cli
