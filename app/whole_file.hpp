#pragma once
// Whole files in and out. A file the player hands the game is read whole but never
// without bound: a regular file's size is looked at before a byte is read, and a device
// or a pipe (standard input, /dev/zero) is read only until it has given more than the
// bound. A file the game writes is written beside its name and renamed into place, so it
// is the old file or the whole new text, never a part.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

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

// Writes `text` as `path`: into a temporary file of the folder, made new under a name of
// its own (never through a link planted there), then renamed over `path`. `mode`: the
// permissions it gets (else the usual ones of a new file). `mustBeNew`: `path` must still
// be free when the text lands. Temporary files that an earlier write left behind (killed
// midway) are removed first. False, with one line in `error`, when it cannot be written.
bool writeWholeFile(const std::filesystem::path& path, std::string_view text, bool mustBeNew,
                    std::optional<mode_t> mode, std::string& error);

}  // namespace gatefall::cli
