#pragma once
// `gatefall bot-report`: the bot plays every map of a range with several seeds, each run
// from the same saved game in a fresh data folder of its own, headless, and a table per
// map tells how each run went. A run that reaches the game-time limit without clearing
// its map is stuck, and says what the bot was doing.
//
// Exit status: 0 every run cleared its map, 1 some did not (or the game failed), 2 the
// command line or the saved game was refused.
#include <optional>
#include <ostream>
#include <string>

namespace gatefall::cli {

struct BotReportOptions {
    int firstMap = 1;
    int lastMap = 1;
    int seeds = 1;                      // seeds 1 .. seeds
    std::optional<std::string> save;    // a saved-game text; a new game without it
    double limitSeconds = 15 * 60;      // of game time, per run (per map in a campaign)
    // One run per seed from map A on, map after map as the bot presses on, each starting
    // from what the one before left in the saved game, until map B is cleared or the bot
    // can go no further.
    bool campaign = false;
    // Runs played at once, each on a thread of its own; 0 is one a core. The report is the
    // same whatever the number. A build without threads plays one after another.
    int jobs = 0;
};

// One a core (1 where the build has no threads).
int defaultBotReportJobs();

int runBotReport(const BotReportOptions& options, std::ostream& out, std::ostream& err);

}  // namespace gatefall::cli
