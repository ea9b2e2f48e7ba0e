#pragma once
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace gatefall::cli {

// Headless, every frame advances the game by 1/60 s.
inline constexpr long kHeadlessFramesPerSecond = 60;
// The longest run a command asks for: a day of game time. Anything longer is a slip of
// the keyboard, and would only end when the player kills the process.
inline constexpr double kLongestPlaySeconds = 86400.0;
inline constexpr long kLongestPlayFrames = static_cast<long>(kLongestPlaySeconds) * kHeadlessFramesPerSecond;

struct PlayOptions {
    bool headless = false;
    std::optional<std::uint64_t> seed;
    std::optional<std::string> dataDir;
    std::optional<long> frames;      // 0 .. kLongestPlayFrames
    std::optional<double> seconds;   // 0 .. kLongestPlaySeconds
    std::optional<std::string> inputFile;
    std::optional<std::string> scene;
    bool dumpUi = false;
    bool showSave = false;
    std::optional<std::string> narrate;  // event categories to print, "game,sound"; "game" if unset
    // The window (ignored headless).
    int windowWidth = 1280;
    int windowHeight = 720;
    bool fullscreen = false;
    std::vector<double> screenshots;  // play times, ascending
    std::string screenshotDir = ".";
};

class Frontend;

// Headless, or in a window opened by `frontend` (none: a window cannot be opened).
int runPlay(const PlayOptions& options, std::ostream& out, std::ostream& err, Frontend* frontend = nullptr);

}  // namespace gatefall::cli
