#pragma once
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace gatefall::cli {

struct PlayOptions {
    bool headless = false;
    std::optional<std::uint64_t> seed;
    std::optional<std::string> dataDir;
    std::optional<long> frames;
    std::optional<double> seconds;
    std::optional<std::string> inputFile;
    std::optional<std::string> scene;
    bool dumpUi = false;
    bool showSave = false;
    std::optional<std::string> narrate;  // event categories to print, "game,sound"; "game" if unset
};

int runPlay(const PlayOptions& options, std::ostream& out, std::ostream& err);

}  // namespace gatefall::cli
