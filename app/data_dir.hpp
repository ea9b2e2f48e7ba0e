#pragma once
#include <filesystem>

namespace gatefall::cli {

// The player's data directory: $GATEFALL_DATA_DIR, else $XDG_DATA_HOME/gatefall,
// else ~/.local/share/gatefall. Throws engine::StoreError when none can be found.
std::filesystem::path defaultDataDir();

}  // namespace gatefall::cli
