// End to end: `play --bot`, `play --map` and `bot-report` on the bot's test levels, and
// the bot on the campaign's first map as `make play` has it play.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/game/bot/bot_levels.hpp"
#include "tests/support/files.hpp"

namespace botcommandtest {

namespace fs = std::filesystem;

// What one run left behind. A status of -1 stands for a shell that did not exit normally, so a
// test that expects 0, 1 or 2 cannot mistake it for a result of the program.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Runs the real executable through a shell against small content folders made for the test, then
// judges its exit status and text. A test's runs share one folder: the default save "data" carries
// over from one play to the next and to a later export, while stdout and stderr are overwritten by
// each run, which is why they are read into an Outcome at once.
class BotCommand : public ::testing::Test {
protected:
    // The content folder of `levels` (scene 1, 2, ...), made once per name list.
    fs::path content(std::initializer_list<const char*> levels) {
        // Joins the level names with "+" in the order given, so {"a", "b"} gets "content-a+b" and
        // {"b", "a"} a folder of its own, as the order decides the scene numbers.
        std::string name;
        for (const char* l : levels) name += std::string(name.empty() ? "" : "+") + l;
        const fs::path d = dir / ("content-" + name);
        // A test may ask for the same levels several times; later calls get the folder already
        // made, and its content is not written again.
        if (!fs::exists(d)) {
            fs::create_directories(d);
            bottest::makeContent(d, levels);
        }
        return d;
    }
    // `args` goes to the shell as it stands, so that it splits into words; a caller that passes a
    // path has to put it in single quotes itself.
    Outcome gatefall(const fs::path& contentDir, const std::string& args) {
        const fs::path out = dir / "stdout", err = dir / "stderr";
        // The two variables hold for this one command. A run that hangs gets a TERM signal after
        // 300 s and a KILL 5 s later, and the empty stdin keeps it from waiting for a keyboard.
        const std::string cmd = "GATEFALL_CONTENT_DIR='" + contentDir.string() + "' TMPDIR='" + (dir / "tmp").string() +
                                "' timeout -k 5 300 " + GATEFALL_EXE + " " + args + " >'" + out.string() + "' 2>'" +
                                err.string() + "' </dev/null";
        // The folder TMPDIR names has to be there before the run. Keeping it inside the test's own
        // folder lets the report tests check afterwards that nothing was left in it.
        fs::create_directories(dir / "tmp");
        const int raw = std::system(cmd.c_str());
        // std::system returns a wait status, not an exit code, so it has to be unpacked before it
        // can be compared with 0, 1 or 2.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, testsupport::readFile(out), testsupport::readFile(err)};
    }
    // `data` names the save folder inside the test's folder. Runs that must not see each other's
    // progress pass different names; runs that leave it out continue the same saved game.
    Outcome play(const fs::path& contentDir, const std::string& args, const std::string& data = "data") {
        return gatefall(contentDir, "play --headless --data-dir '" + (dir / data).string() + "' " + args);
    }
    // A saved game of a new game with `mapas` maps unlocked, as a file to import.
    std::string saveWithMaps(int mapas) {
        // The save is made by the program itself: one frame of play stores a new game in "fresh",
        // apart from the "data" folder the tests play on, and the export of it is then edited.
        const fs::path maze = content({"bot_laberinto"});
        EXPECT_EQ(0, play(maze, "--frames 1", "fresh").status);
        Outcome exported = gatefall(maze, "save export --data-dir '" + (dir / "fresh").string() + "'");
        EXPECT_EQ(0, exported.status) << exported.err;
        std::string text = exported.out;
        // The comma belongs to the match, so that a count such as 10 is not taken for 1. The whole
        // fragment is 10 characters long, which is the length replaced below.
        const auto at = text.find("\"mapas\":1,");
        EXPECT_NE(std::string::npos, at) << text;
        // The expectation above records a failure but does not leave the function, and replace()
        // at npos would throw, hence the second check.
        if (at != std::string::npos) text.replace(at, 10, "\"mapas\":" + std::to_string(mapas) + ",");
        const fs::path file = dir / ("mapas" + std::to_string(mapas) + ".json");
        testsupport::writeFile(file, text);
        return file.string();
    }
    // The search resumes one character after each hit, so overlapping hits count too: "aa" is
    // found twice in "aaa". `fragment` must not be empty, as an empty one matches at every
    // position.
    static std::size_t count(const std::string& text, const std::string& fragment) {
        std::size_t n = 0;
        for (auto p = text.find(fragment); p != std::string::npos; p = text.find(fragment, p + 1)) ++n;
        return n;
    }

    testsupport::TempDir tmp{"gatefall-botcli"};
    // Declared after `tmp` because members are initialised in the order of their declaration and
    // this one reads the other's path.
    fs::path dir = tmp.path();
};

TEST_F(BotCommand, TheBotClearsMapOneOfANewGameUnlocksMapTwoAndPressesOn) {
    Outcome o = play(content({"bot_laberinto"}), "--bot --map 1 --seed 2 --seconds 60");
    ASSERT_EQ(0, o.status) << o.err;
    const auto boss = o.out.find("] Jefe boss fight starts\n");
    const auto unlocked = o.out.find("] map 2 unlocked\n");
    const auto next = o.out.find("] next map 2 (scene 1, level 2): loading scene 1\n");
    // Asserting the last event alone is enough. npos is the largest value, so a boss line that was
    // not found fails the first comparison below, and an unlock line that was not found fails the
    // second.
    ASSERT_NE(std::string::npos, next) << o.out;
    EXPECT_LT(boss, unlocked);
    EXPECT_LT(unlocked, next);
    EXPECT_EQ(1u, count(o.out, "] map 2 unlocked\n"));
    EXPECT_EQ(1u, count(o.out, "\nbot: map 1 cleared in "));
    EXPECT_EQ(1u, count(o.out, "\nbot: still playing when the run ended: ")) << "map 2 goes on past the minute";
    // Reads the save the bot has just played on, to show that the unlocked map was stored and not
    // merely printed.
    Outcome saved = gatefall(content({"bot_laberinto"}), "save export --data-dir '" + (dir / "data").string() + "'");
    EXPECT_NE(std::string::npos, saved.out.find("\"mapas\":2,")) << saved.out;
}

TEST_F(BotCommand, TheBotClearsTheCampaignsFirstMapFromANewGame) {
    // The real campaign content, reached from the test folder, in place of a folder made by
    // content().
    const fs::path campaign = fs::path(GATEFALL_TEST_DIR) / ".." / "content";
    Outcome o = play(campaign, "--bot --map 1 --seed 7 --seconds 120");
    ASSERT_EQ(0, o.status) << o.err;
    const auto boss = o.out.find(" boss fight starts\n");
    const auto unlocked = o.out.find("] map 2 unlocked\n");
    ASSERT_NE(std::string::npos, unlocked) << o.out;
    EXPECT_LT(boss, unlocked);
    EXPECT_EQ(1u, count(o.out, "\nbot: map 1 cleared in ")) << o.out;
    // Between the maps: back to the menu, a chest bought with what the map paid, then map 2.
    const auto menu = o.out.find("] loading scene 1\n", unlocked);
    // This search and its neighbours start at the unlock line, since scene loads from before the
    // map was won would otherwise match first.
    const auto bought = o.out.find(" bought for 100 coins ", unlocked);
    const auto next = o.out.find("] map 2 starts: loading scene 2\n", unlocked);
    ASSERT_NE(std::string::npos, next) << o.out;
    // With `next` known to be found, these two comparisons also prove that the other two lines are
    // there: npos would be less than nothing.
    EXPECT_LT(menu, bought);
    EXPECT_LT(bought, next);
    EXPECT_EQ(1u, count(o.out, "\nbot: still playing when the run ended: ")) << "map 2 goes on";
    Outcome saved = gatefall(campaign, "save export --data-dir '" + (dir / "data").string() + "'");
    EXPECT_NE(std::string::npos, saved.out.find("\"mapas\":2,")) << saved.out;
    // A chest costs 100 coins, the same as a new game holds, so a balance of exactly 100 is the
    // value that would hide whether the map paid. The comma keeps 1000 from matching.
    EXPECT_EQ(std::string::npos, saved.out.find("\"monedas\":100,")) << "coins were earned: " << saved.out;
}

TEST_F(BotCommand, TheSameSeedPlaysTheSameGameLineForLine) {
    const fs::path maze = content({"bot_laberinto"});
    // Each run gets a save folder of its own. On a shared one the second run would start from the
    // progress of the first, and the outputs could differ although the seed is the same.
    Outcome a = play(maze, "--bot --map 1 --seed 7 --seconds 30", "a");
    Outcome b = play(maze, "--bot --map 1 --seed 7 --seconds 30", "b");
    Outcome c = play(maze, "--bot --map 1 --seed 8 --seconds 30", "c");
    ASSERT_EQ(0, a.status) << a.err;
    // Guards the comparison below: two runs in which hardly anything happened would be equal too.
    EXPECT_GT(count(a.out, " fight starts\n"), 1u) << a.out;
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out, c.out) << "another seed, another maze";
}

// Refusals come first, compared with the whole of stderr, then the same map is played once a save
// has it unlocked. The messages for maps 2 and 5 show that a map which does not exist is told
// apart from one that is still locked.
TEST_F(BotCommand, AMapIsStartedOnlyWhenUnlockedAndThere) {
    const fs::path maze = content({"bot_laberinto"});
    struct Case {
        const char* args;
        int status;
        const char* err;
    };
    // Maps 1 and 2 are both levels of scene 1, while map 5 falls on scene 2. Scenes count from 0,
    // so a list of 2 scenes ends at scene 1 and map 5 has nowhere to go. Map 45 is refused
    // earlier, by the size of the campaign.
    const Case cases[] = {
        {"--map 2", 2, "gatefall: --map 2: the saved game has not unlocked it (maps unlocked: 1 to 1)\n"},
        {"--map 2 --bot", 2, "gatefall: --map 2: the saved game has not unlocked it (maps unlocked: 1 to 1)\n"},
        {"--map 5", 2,
         "gatefall: --map 5: there is no such map: it would be level 1 of scene 2, and the scene list has 2 scenes\n"},
        {"--map 0", 2, "gatefall: --map expects a map number, 1 or more (see gatefall --help)\n"},
        {"--map 45", 2, "gatefall: --map 45: the campaign has maps 1 to 33 (see gatefall --help)\n"},
        {"--map two", 2, "gatefall: --map expects a number, got 'two' (see gatefall --help)\n"},
        {"--map 1 --scene bot_laberinto", 2,
         "gatefall: --map and --scene cannot be used together: a map names its scene (see gatefall --help)\n"},
        {"--bot --input script.txt", 2,
         "gatefall: --bot and --input cannot be used together: the bot plays alone (see gatefall --help)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // The length keeps the run short should a case be accepted by mistake; the check for
        // "Played" below then shows that it was.
        Outcome o = play(maze, std::string(c.args) + " --seconds 1");
        EXPECT_EQ(c.status, o.status);
        EXPECT_EQ(c.err, o.err);
        EXPECT_EQ(std::string::npos, o.out.find("Played")) << o.out;
    }

    // Once the saved game has it, map 2 is level 2 of the first level scene.
    Outcome imported =
        gatefall(maze, "save import '" + saveWithMaps(2) + "' --data-dir '" + (dir / "data").string() + "'");
    // The import writes into the "data" folder that the next play uses. Without it map 2 would be
    // refused as in the first case above.
    ASSERT_EQ(0, imported.status) << imported.err;
    Outcome o = play(maze, "--map 2 --seconds 1");
    EXPECT_EQ(0, o.status) << o.err;
    EXPECT_NE(std::string::npos, o.out.find("in scene 'bot_laberinto'.\n")) << o.out;
}

TEST_F(BotCommand, TheReportTablesEveryRunAndExitsZeroWhenAllCleared) {
    Outcome o = gatefall(content({"bot_laberinto"}), "bot-report --maps 1 --seeds 3");
    ASSERT_EQ(0, o.status) << o.err << o.out;
    const std::string head =
        "map 1 (scene 1, level 1): 3 seeds, at most 900 s of game time each\n"
        "seed  result    game time  deaths  lives  potions  coins   taken    dealt  adverts  ad lives  slowest block\n";
    // rfind with position 0 can match at the very start and nowhere else, so this checks that the
    // output begins with the header.
    EXPECT_EQ(0u, o.out.rfind(head, 0)) << o.out;
    EXPECT_EQ(3u, count(o.out, "  cleared  "));
    EXPECT_NE(std::string::npos, o.out.find("\ncleared 3 of 3\n"));
    EXPECT_EQ(3u, count(o.out, " s (Pelea in block ")) << "the slowest block of each run";
    // is_empty needs the folder to exist, which gatefall() sees to before each run.
    EXPECT_TRUE(fs::is_empty(dir / "tmp")) << "each run's data folder is gone with it";
}

TEST_F(BotCommand, ACampaignReportFollowsOneRunASeedMapAfterMapAndTellsHowFarItGot) {
    // With --campaign a seed is one run through both maps, so 2 seeds give 2 result lines, not 4
    // as separate runs of each map would.
    Outcome through = gatefall(content({"bot_laberinto"}), "bot-report --maps 1-2 --seeds 2 --campaign");
    EXPECT_EQ(0, through.status) << through.err << through.out;
    EXPECT_EQ(0u, through.out.find("campaign from map 1 to 2, 2 seeds,")) << through.out;
    EXPECT_EQ(2u, count(through.out, ": cleared maps 1 to 2 in ")) << through.out;
    EXPECT_EQ(2u, count(through.out, "\n  deaths by map: 1:")) << through.out;
    EXPECT_EQ(2u, count(through.out, "\n  at the end: Macuahuitl lvl 1 (weapon); ")) << through.out;
    EXPECT_NE(std::string::npos, through.out.find("\nwent through all 2 maps: 2 of 2\n")) << through.out;

    // The losing side: a campaign that stops early exits with 1. In "deaths by map: 1:3" the first
    // number is the map and the second its deaths.
    Outcome lost = gatefall(content({"bot_jaguar_invencible"}), "bot-report --maps 1 --seeds 1 --campaign");
    EXPECT_EQ(1, lost.status) << lost.err << lost.out;
    EXPECT_NE(std::string::npos, lost.out.find("seed 1: cleared no map in ")) << lost.out;
    EXPECT_NE(std::string::npos, lost.out.find("; lost on map 1: dead with no lives left on map 1\n  deaths by map: 1:3\n"))
        << lost.out;
    EXPECT_NE(std::string::npos, lost.out.find("\nwent through all 1 maps: 0 of 1\n")) << lost.out;
}

// Runs played at once, each with a world of its own, report what one run after another does.
TEST_F(BotCommand, TheReportOfRunsPlayedAtOnceIsTheReportOfRunsPlayedOneAfterAnother) {
    // The cases take in reports that succeed and reports that fail, per map and per campaign,
    // because the order of the output could depend on the jobs in each of these forms.
    struct Case {
        const char* level;
        const char* args;
        int status;
    };
    const Case cases[] = {
        {"bot_laberinto", "--maps 1-2 --seeds 3", 0},
        {"bot_sala_cerrada", "--maps 1 --seeds 3 --limit 20", 1},
        {"bot_laberinto", "--maps 1-2 --seeds 3 --campaign", 0},
        {"bot_jaguar_invencible", "--maps 1 --seeds 2 --campaign", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + ": " + c.args);
        const fs::path level = content({c.level});
        const Outcome serial = gatefall(level, std::string("bot-report ") + c.args + " --jobs 1");
        EXPECT_EQ(c.status, serial.status) << serial.err << serial.out;
        // The empty string leaves --jobs out, which puts the default number of jobs to the same
        // test as an explicit 4.
        for (const char* jobs : {" --jobs 4", ""}) {
            SCOPED_TRACE(jobs);
            const Outcome parallel = gatefall(level, std::string("bot-report ") + c.args + jobs);
            EXPECT_EQ(serial.status, parallel.status);
            // The serial report is the reference, so rows have to come out in its order whichever
            // run ends first.
            EXPECT_EQ(serial.out, parallel.out);
            EXPECT_EQ(serial.err, parallel.err);
        }
    }
    EXPECT_TRUE(fs::is_empty(dir / "tmp")) << "every run's data folder is gone with it";
}

TEST_F(BotCommand, AMapThatCannotBeWonIsReportedStuckAtTheLimitWithWhatTheBotWasDoing) {
    Outcome o = gatefall(content({"bot_sala_cerrada"}), "bot-report --maps 1 --seeds 2 --limit 20");
    EXPECT_EQ(1, o.status) << o.err << o.out;
    EXPECT_EQ(2u, count(o.out, "  STUCK       20.00 s")) << o.out;
    EXPECT_NE(std::string::npos, o.out.find("\ncleared 0 of 2\n"));
    // --seeds 2 means seeds 1 and 2. The match stops at "the nearest ", leaving the rest of the
    // line open.
    for (const char* seed : {"1", "2"})
        EXPECT_NE(std::string::npos,
                  o.out.find(std::string("\nstuck: map 1, seed ") + seed +
                             ", at 20.0 s of game time, fighting at Encierro at (-8.0, -8.0): 3 enemies alive, "
                             "the nearest "))
            << o.out;
}

TEST_F(BotCommand, ARunThatDiesWithNoLivesLeftIsReportedLost) {
    Outcome o = gatefall(content({"bot_jaguar_invencible"}), "bot-report --maps 1 --seeds 1");
    EXPECT_EQ(1, o.status) << o.err << o.out;
    // Three deaths, two lives and two potions spent, nothing dealt through a full defence.
    EXPECT_NE(std::string::npos, o.out.find("   1  lost    ")) << o.out;
    // Read against the table's header, the numbers are 3 deaths, 2 lives, 2 potions and 0 coins.
    // Two lives allow two revivals, so the third death ends the run. The spaces are the column
    // widths and count in the match.
    EXPECT_NE(std::string::npos, o.out.find(" s       3      2        2      0 ")) << o.out;
    EXPECT_NE(std::string::npos, o.out.find("\nlost: map 1, seed 1, at ")) << o.out;
    EXPECT_NE(std::string::npos, o.out.find(" s of game time: dead with no lives left on map 1\n")) << o.out;
    EXPECT_EQ(std::string::npos, o.out.find("adverts: map 1")) << "a level without adverts offers none" << o.out;
}

// Out of lives, the bot watches the game-over panel's advert for one, again and again
// against a jaguar it cannot hurt: the report counts them and marks the run.
TEST_F(BotCommand, ARunKeptGoingByAdvertsLivesIsMarked) {
    const fs::path level = content({"bot_jaguar_anuncio"});
    Outcome o = gatefall(level, "bot-report --maps 1 --seeds 1 --limit 60");
    EXPECT_EQ(1, o.status) << o.err << o.out;
    const auto row = o.out.find("\n   1  STUCK ");
    ASSERT_NE(std::string::npos, row) << o.out;
    // Cuts the row out without its line breaks: `row` points at the newline before it, so the text
    // starts at row + 1 and ends before the next newline.
    const std::string line = o.out.substr(row + 1, o.out.find('\n', row + 1) - row - 1);
    int deaths = 0, lives = 0, potions = 0, adverts = 0, advertLives = 0;
    double time = 0, coins = 0, taken = 0, dealt = 0;
    // Nine conversions means that every column was read; with fewer, the comparisons below would
    // work on the zeros set above. A blank in the format matches any run of blanks, so column
    // widths do not matter here.
    ASSERT_EQ(9, std::sscanf(line.c_str(), "   1  STUCK %lf s %d %d %d %lf %lf %lf %d %d", &time, &deaths, &lives,
                             &potions, &coins, &taken, &dealt, &adverts, &advertLives))
        << line;
    EXPECT_GE(advertLives, 2) << line;
    EXPECT_EQ(adverts, advertLives) << "every advert was watched for a life" << line;
    // With 3 lives from adverts, for example, the lives column has to show 5.
    EXPECT_EQ(2 + advertLives, lives) << "the two lives of a new game, then the adverts'" << line;
    EXPECT_NE(std::string::npos, o.out.find("\ncleared 0 of 1, 1 of the runs with lives from adverts\n")) << o.out;
    EXPECT_NE(std::string::npos, o.out.find("\nneeded adverts: map 1, seed 1: " + std::to_string(adverts) +
                                            " adverts watched, " + std::to_string(advertLives) + " lives from them\n"))
        << o.out;

    // The same seed and limit as a campaign. The counts read from the first report are expected
    // again, so both kinds of report have to play the run alike.
    Outcome campaign = gatefall(level, "bot-report --maps 1 --seeds 1 --limit 60 --campaign");
    EXPECT_EQ(1, campaign.status) << campaign.err << campaign.out;
    EXPECT_NE(std::string::npos, campaign.out.find("seed 1: cleared no map in 60.0 s of game time, needing " +
                                                   std::to_string(advertLives) + " lives from adverts; STUCK on map 1"))
        << campaign.out;
    EXPECT_NE(std::string::npos, campaign.out.find("\n  lives from adverts by map: 1:" + std::to_string(advertLives) + "\n"))
        << campaign.out;
    EXPECT_NE(std::string::npos, campaign.out.find("\nwent through all 1 maps: 0 of 1, 1 of the runs with lives from adverts\n"))
        << campaign.out;
}

TEST_F(BotCommand, ALevelWithNothingToFightIsReportedStoppedAndWhy) {
    Outcome o = gatefall(content({"arena"}), "bot-report --maps 1 --seeds 1");
    EXPECT_EQ(1, o.status) << o.err << o.out;
    EXPECT_NE(std::string::npos, o.out.find("   1  stopped ")) << o.out;
    // The run ends after 1 s of game time instead of waiting for a limit, and the line gives the
    // scene as the reason.
    EXPECT_NE(std::string::npos, o.out.find("\nstopped: map 1, seed 1, at 1.0 s of game time: nothing to fight in "
                                            "scene 'arena'\n"))
        << o.out;
}

TEST_F(BotCommand, TheReportPlaysFromTheGivenSaveAndRefusesWhatItCannotPlay) {
    const fs::path maze = content({"bot_laberinto"});
    // A map the saved game has not reached is opened for the report's runs, and only that:
    // a designer weighs map 2 against a new game's warrior.
    Outcome opened = gatefall(maze, "bot-report --maps 1-2 --seeds 1");
    EXPECT_EQ(0, opened.status) << opened.err << opened.out;
    EXPECT_EQ(0u, opened.out.find("maps 2 to 2 are locked in a new game; each is opened for its runs, with the "
                                  "same gear\n\nmap 1 (scene 1, level 1): 1 seed,"))
        << opened.out;
    // The blank line before map 2 is part of the match: each map gets a table of its own, and so
    // the summary line below appears twice.
    EXPECT_NE(std::string::npos, opened.out.find("\n\nmap 2 (scene 1, level 2): 1 seed,")) << opened.out;
    EXPECT_EQ(2u, count(opened.out, "\ncleared 1 of 1\n")) << opened.out;

    Outcome two = gatefall(maze, "bot-report --maps 1-2 --seeds 1 --save '" + saveWithMaps(2) + "'");
    EXPECT_EQ(0, two.status) << two.err << two.out;
    EXPECT_NE(std::string::npos, two.out.find("map 1 (scene 1, level 1): 1 seed,")) << two.out;
    EXPECT_NE(std::string::npos, two.out.find("\n\nmap 2 (scene 1, level 2): 1 seed,")) << two.out;

    testsupport::writeFile(dir / "nota.txt", "not a saved game");
    Outcome bad = gatefall(maze, "bot-report --maps 1 --seeds 1 --save '" + (dir / "nota.txt").string() + "'");
    EXPECT_EQ(2, bad.status);
    // Only the beginning is pinned: it shows that the import's own message is passed on behind the
    // name of the option that led to it.
    EXPECT_EQ(0u, bad.err.rfind("gatefall: bot-report: --save: save import: ", 0)) << bad.err;

    Outcome missing = gatefall(maze, "bot-report --maps 5 --seeds 1");
    EXPECT_EQ(2, missing.status);
    EXPECT_EQ("gatefall: bot-report: there is no map 5: it would be level 1 of scene 2, and the scene list has 2 "
              "scenes\n",
              missing.err);

    // One fault a line: no --maps, no --seeds, a range that runs backwards, zero seeds, a zero
    // limit, an option the report does not take, zero jobs and jobs that are no number.
    for (const char* args : {"--seeds 1", "--maps 1", "--maps 2-1 --seeds 1", "--maps 1 --seeds 0",
                             "--maps 1 --seeds 1 --limit 0", "--maps 1 --seeds 1 --frames 3",
                             "--maps 1 --seeds 1 --jobs 0", "--maps 1 --seeds 1 --jobs many"}) {
        SCOPED_TRACE(args);
        Outcome u = gatefall(maze, std::string("bot-report ") + args);
        EXPECT_EQ(2, u.status);
        EXPECT_NE(std::string::npos, u.err.find("(see gatefall --help)")) << u.err;
    }
}

}  // namespace botcommandtest
