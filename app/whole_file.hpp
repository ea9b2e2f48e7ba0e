#pragma once
// A file the player hands the game, read whole but never without bound: a regular
// file's size is looked at before a byte is read, and a device or a pipe (standard
// input, /dev/zero) is read only until it has given more than the bound.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace gatefall::cli {

struct WholeFile {
    std::optional<std::string> text;  // the bytes as they are, when they could be read
    std::string error;                // else one line naming the file and why
    std::string why;                  // and why alone ("Permission denied", "it is a folder")
    bool tooLarge = false;            // it was refused for its size
};

// `what` names what the file should be ("a saved game"), for the line that refuses a
// file larger than `largest` bytes.
WholeFile readWholeFile(const std::filesystem::path& path, std::size_t largest, const std::string& what);

}  // namespace gatefall::cli
