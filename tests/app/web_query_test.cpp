// A browser page's address as the game's command line: the query parameters turned into
// the arguments of `play`, and those checked as the command line checks them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/cli.hpp"
#include "app/web_query.hpp"

namespace webquerytest {

using gatefall::cli::QueryError;
using Params = std::vector<std::pair<std::string, std::string>>;
using Args = std::vector<std::string>;

// Feeds raw "name=value" texts through splitParameter and on to playArgumentsFromQuery. The first
// step only cuts the text; the second knows the names, throws QueryError for unknown, repeated or
// valueless ones, and gives flags with their values. The last test hands that result to
// parsePlayOptions, where bad numbers and clashing options are reported on a stream instead of
// thrown. This helper keeps the order and the repeats of its input, which the ordering and
// duplicate cases depend on.
Params split(const std::vector<std::string>& texts) {
    Params p;
    for (const std::string& t : texts) p.push_back(gatefall::cli::splitParameter(t));
    return p;
}

TEST(WebQuery, AParameterSplitsAtItsFirstEqualsSign) {
    EXPECT_EQ((std::pair<std::string, std::string>{"narrate", "game,sound"}), gatefall::cli::splitParameter("narrate=game,sound"));
    EXPECT_EQ((std::pair<std::string, std::string>{"scene", "a=b"}), gatefall::cli::splitParameter("scene=a=b"));
    // "bot" and "map=" both give an empty value, so the next step cannot tell a missing equals
    // sign from an empty value and refuses "scene" and "map=" in the same words.
    EXPECT_EQ((std::pair<std::string, std::string>{"bot", ""}), gatefall::cli::splitParameter("bot"));
    EXPECT_EQ((std::pair<std::string, std::string>{"map", ""}), gatefall::cli::splitParameter("map="));
}

// The autopilot is a switch on the command line, so bot=1 gives a bare "--bot" and bot=0 gives
// nothing at all; each other parameter here gives a flag followed by its value.
TEST(WebQuery, KnownParametersBecomeThePlayArgumentsInTheirOrder) {
    const struct {
        std::vector<std::string> query;
        Args args;
    } cases[] = {
        {{}, {}},
        {{"map=1", "seed=7", "bot=1"}, {"--map", "1", "--seed", "7", "--bot"}},
        {{"bot=0", "scene=menu"}, {"--scene", "menu"}},
        {{"narrate=game,sound", "map=3"}, {"--narrate", "game,sound", "--map", "3"}},
        // Values go on as they are; the command line's own checks judge them.
        {{"seed=abc"}, {"--seed", "abc"}},
    };
    for (const auto& c : cases) {
        // Adds the row's query to a failure message, which would otherwise not say which row of
        // the table failed.
        SCOPED_TRACE(testing::PrintToString(c.query));
        EXPECT_EQ(c.args, gatefall::cli::playArgumentsFromQuery(split(c.query)));
    }
}

// A valid parameter does not rescue a bad one beside it, as map=1 with headless=1 shows. An empty
// bot is judged by its own rule of 1 or 0, not as a missing value.
TEST(WebQuery, AParameterTheGameCannotTakeIsRefusedSayingWhichAndWhy) {
    const struct {
        std::vector<std::string> query;
        std::string says;
    } cases[] = {
        {{"level=2"}, "'level', which the game does not know"},
        {{"map=1", "headless=1"}, "'headless', which the game does not know"},
        {{"map=1", "map=2"}, "gives map twice"},
        {{"bot=yes"}, "bot= is 1 (the autopilot plays) or 0, not 'yes'"},
        {{"bot"}, "bot= is 1 (the autopilot plays) or 0, not ''"},
        {{"map="}, "gives map without a value"},
        {{"scene"}, "gives scene without a value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.query));
        try {
            gatefall::cli::playArgumentsFromQuery(split(c.query));
            ADD_FAILURE() << "accepted";
        } catch (const QueryError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

// The page's run is the command line's: what `gatefall play` refuses, the page refuses
// with the same words, and what it takes comes out as the same options.
TEST(WebQuery, TheArgumentsAreCheckedAsTheCommandLineChecksThem) {
    std::ostringstream err;
    auto options = [&](const std::vector<std::string>& query) {
        Args args = gatefall::cli::playArgumentsFromQuery(split(query));
        args.insert(args.end(), {"--data-dir", "/save"});
        err.str("");
        return gatefall::cli::parsePlayOptions(args, err);
    };

    const auto taken = options({"map=2", "seed=7", "bot=1", "narrate=game,sound"});
    ASSERT_TRUE(taken) << err.str();
    EXPECT_EQ(2, taken->map);
    EXPECT_EQ(7u, taken->seed);
    EXPECT_TRUE(taken->bot);
    EXPECT_EQ("game,sound", taken->narrate);
    EXPECT_EQ("/save", taken->dataDir);
    EXPECT_FALSE(taken->headless);

    const struct {
        std::vector<std::string> query;
        std::string says;
    } refused[] = {
        // Said in the address's words, not the command line's.
        {{"map=0"}, "gatefall: map= expects a map number, 1 or more\n"},
        {{"map=abc"}, "gatefall: map= expects a number, got 'abc'\n"},
        {{"seed=-1"}, "gatefall: seed= expects a number, got '-1'\n"},
        {{"map=1", "scene=menu"}, "gatefall: map= and scene= cannot be used together: a map names its scene\n"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(testing::PrintToString(c.query));
        EXPECT_FALSE(options(c.query));
        EXPECT_EQ(c.says, gatefall::cli::inQueryTerms(err.str(), split(c.query)));
    }
    // What the game says once started (a map not unlocked) goes the same way.
    EXPECT_EQ("gatefall: map=5: the saved game has not unlocked it; --mapas stays",
              gatefall::cli::inQueryTerms("gatefall: --map 5: the saved game has not unlocked it; --mapas stays",
                                          split({"map=5"})));
}

}  // namespace webquerytest
