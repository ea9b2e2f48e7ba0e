#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "game/bot/autopilot.hpp"

namespace engine {
class World;
}

namespace gatefall::cli {

// A map is one level of a scene, four levels to a scene, and the maps start with the
// scene after the first one (which sets the game up and holds the map selection).
struct MapChoice {
    int map = 1;
    int level = 1;  // 1 to 4
    int scene = 1;  // index in the scene order
};
// Map N is level (N-1)%4+1 of the (N-1)/4-th level scene, four maps a scene. The level
// scenes come right after the map selection screen ("menu") when the scene order has
// one, else right after the first scene, as the map buttons of the menu also count them.
MapChoice mapChoice(int map, const std::vector<std::string>& sceneList);

// The game time a bot run may take before it counts as stuck: far longer than any map takes.
inline constexpr double kBotLimitSeconds = 15 * 60;

// What a bot run came to, for bot-report.
struct BotRun {
    bool cleared = false;         // the bot cleared the map it was given
    double clearSeconds = 0;      // game time from the level's start to the clear
    double gameTime = 0;          // game time when the run ended, since its last level began
    double runTime = 0;           // game time of the whole run
    bool stopped = false;         // the bot could do no more (outcome says why)
    bool lost = false;            // it stopped dead, with no lives left
    std::string outcome;
    std::string doing;            // what it was about when the run ended
    gatefall::RunTally tally;
    std::vector<gatefall::FightRecord> fights;
    std::vector<gatefall::Autopilot::Clear> clears;  // every map cleared, in order
};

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
    std::optional<std::string> recordFile;  // the input script of this run is written here
    std::optional<std::string> scene;
    bool dumpUi = false;
    bool showSave = false;
    std::optional<std::string> narrate;  // event categories to print, "game,sound"; "game" if unset
    bool bot = false;                // the autopilot plays
    std::optional<int> map;          // start this map as the map selection would
    BotRun* botRun = nullptr;        // set: stop once the bot has cleared a map, and tell here
    int botUntilMap = 0;             // with botRun: stop once this map is cleared (0: the first clear)
    // The window (ignored headless). Asked for on the command line, a size or full screen
    // holds for this run over the player's settings, which keep what they had.
    int windowWidth = 1280;
    int windowHeight = 720;
    bool windowSizeGiven = false;
    bool fullscreen = false;
    std::vector<double> screenshots;  // play times, ascending
    std::string screenshotDir = ".";
};

// A screenshot's file: its play time as written shortest, "screenshot-5.png",
// "screenshot-12.5.png".
std::string screenshotName(double t);

// Why screenshots cannot be written into `dir` (made if need be), or nothing.
std::optional<std::string> screenshotFolderProblem(const std::filesystem::path& dir);

class Frontend;
class GameView;

// Headless, or in a window opened by `frontend` (none: a window cannot be opened).
int runPlay(const PlayOptions& options, std::ostream& out, std::ostream& err, Frontend* frontend = nullptr);

// One play, set up once and then played a frame at a time, so that a loop of the
// program's own (runPlay) and a host's frame callback (a browser's) drive the same game:
//
//   PlaySession play(options, out, err, frontend);
//   if (auto refused = play.start()) return *refused;
//   while (play.frame() == PlaySession::Frame::Going) {}
//   return play.finish();
class PlaySession {
public:
    PlaySession(const PlayOptions& options, std::ostream& out, std::ostream& err, Frontend* frontend);
    ~PlaySession();
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    // Opens the window and the save, loads the first scene: nothing when the play is
    // ready, else the exit status, its reason written on `err`. Throws what the store
    // and the content throw (the command line reports those).
    std::optional<int> start();

    enum class Frame {
        Going,   // go on
        Over,    // the play has ended (the window closed, its time ran out, the bot is done)
        Failed,  // it cannot go on (a screenshot could not be written); exit status 1
    };
    // In a window: one frame (the input, the bot, the step, the drawing, the pacing).
    // A host whose screen fell behind the game's rate asks for several `steps` (each
    // with the script's and the bot's turn) before the one drawing, so the game keeps
    // to real time on a slow screen.
    Frame frame(int steps = 1);
    // Headless: every frame the options ask for.
    void runHeadless();
    // The report once the play has ended, with every save written; the exit status.
    int finish();

    bool windowed() const;
    engine::World& world();
    GameView* view();  // null headless
    long frames() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace gatefall::cli
