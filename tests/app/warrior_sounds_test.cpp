// The warrior is heard: the bot's first minute of map 1 plays the combo's strokes, its
// blows, the dash and the coins of every kill through the level's sound service, each
// after what it sounds for.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "app/cli.hpp"
#include "tests/support/files.hpp"

namespace {

TEST(WarriorSounds, TheBotsFirstMinuteHearsEveryStrokeBlowDashAndPayOfTheWarrior) {
    const testsupport::TempDir data{"gatefall-warrior-sounds"};
    std::ostringstream out, err;
    ASSERT_EQ(gatefall::cli::run({"play", "--headless", "--bot", "--map", "1", "--seed", "7", "--seconds", "60",
                                  "--narrate", "game,sound", "--data-dir", data.path().string()},
                                 out, err),
              0)
        << err.str();
    // Each sound against the line it answers, counted over the run.
    struct Pair {
        const char* sound;  // "Efectos plays NAME once"
        const char* after;  // a game line that comes just before it
    };
    const Pair pairs[] = {
        {"Efectos plays espadazo_1 once", "combo hit 1"}, {"Efectos plays espadazo_2 once", "combo hit 2"},
        {"Efectos plays espadazo_3 once", "combo hit 3"}, {"Efectos plays golpe_", " takes "},
        {"Efectos plays dash once", "warrior dashes"},    {"Efectos plays monedas once", " coins"},
    };
    std::map<std::string, int> heard, answered;
    std::istringstream lines(out.str());
    std::string line, before;
    while (std::getline(lines, line)) {
        for (const Pair& p : pairs)
            if (line.find(p.sound) != std::string::npos) {
                ++heard[p.sound];
                if (before.find(p.after) != std::string::npos) ++answered[p.sound];
            }
        // Voices that end are told of as the next one starts: they come between.
        if (line.find(" plays ") == std::string::npos && line.find(" ends on ") == std::string::npos) before = line;
    }
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.sound);
        EXPECT_GT(heard[p.sound], 0);
        EXPECT_EQ(answered[p.sound], heard[p.sound]) << "each comes right after " << p.after;
    }
}

}  // namespace
