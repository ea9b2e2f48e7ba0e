#pragma once
// Where the game keeps what it reads and writes: the product's defaults, which the
// engine itself does not know.
#include <filesystem>

namespace gatefall::cli {

// The player's data directory: $GATEFALL_DATA_DIR, else $XDG_DATA_HOME/gatefall,
// else ~/.local/share/gatefall. Throws engine::StoreError when none can be found.
std::filesystem::path defaultDataDir();

// The designer data: $GATEFALL_CONTENT_DIR, else the content folder of the source tree
// the executable was built from.
std::filesystem::path defaultContentDir();

}  // namespace gatefall::cli
