/*
 * Both folders are looked up in the environment on each call, and a variable set to the empty
 * string counts as unset, so the next choice is tried.
 */
#include "app/data_dir.hpp"

#include <cstdlib>
#include <string>

#include "engine/storage/kv_store.hpp"

namespace gatefall::cli {

std::filesystem::path defaultDataDir() {
    auto env = [](const char* name) -> std::string {
        const char* v = std::getenv(name);
        return v != nullptr ? v : "";
    };
    if (std::string dir = env("GATEFALL_DATA_DIR"); !dir.empty()) return dir;
    if (std::string xdg = env("XDG_DATA_HOME"); !xdg.empty()) {
        const std::filesystem::path base(xdg);
        // The base directory rules say a relative value is invalid and to be ignored.
        if (base.is_absolute()) return base / "gatefall";
    }
    // Also reached when XDG_DATA_HOME is set but relative: "data" is passed over and HOME decides.
    const std::string home = env("HOME");
    if (home.empty()) {
        throw engine::StoreError(
            "cannot find the data folder: neither GATEFALL_DATA_DIR, XDG_DATA_HOME nor HOME is set");
    }
    return std::filesystem::path(home) / ".local" / "share" / "gatefall";
}

std::filesystem::path defaultContentDir() {
    if (const char* env = std::getenv("GATEFALL_CONTENT_DIR"); env != nullptr && *env != '\0') return env;
    // Unlike the quoted name above, this one is fixed when the program is compiled.
    return GATEFALL_CONTENT_DIR;
}

}  // namespace gatefall::cli
