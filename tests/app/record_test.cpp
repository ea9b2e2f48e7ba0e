// End to end: `play --record` writes the input script of whatever drove the run, and the
// script replays it to the same narration; a path it cannot write is refused before play.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.hpp"
#include "tests/support/run.hpp"

namespace recordtest {

namespace fs = std::filesystem;
using testsupport::quote;

// The narration and the run's summary, without the bot's own report at the end.
std::string withoutBotLines(const std::string& log) {
    // Each kept line is given a newline again, so a log whose last line lacks one comes back with
    // it.
    std::istringstream in(log);
    std::string kept;
    for (std::string l; std::getline(in, l);)
        if (!l.starts_with("bot: ")) kept += l + "\n";
    return kept;
}

// Runs in one test share a temporary folder but name their own save folder inside it, so a replay
// starts from a fresh save and not from what the recorded run left.
class Record : public ::testing::Test {
protected:
    // `data` is a folder name under `dir`, not a full path. The run's captured stdout and stderr
    // files land in `dir` too.
    testsupport::Outcome play(const std::string& args, const std::string& data) {
        return testsupport::runGatefall("play --headless --data-dir " + quote((dir / data).string()) + " " + args, dir);
    }

    // Must stay declared before `dir`, which is initialised from it.
    testsupport::TempDir tmp{"gatefall-record"};
    fs::path dir = tmp.path();
};

TEST_F(Record, TheBotsRunOnMapOneReplaysFromItsRecordingLineForLine) {
    const fs::path script = dir / "bot.txt";
    const auto bot = play("--bot --map 1 --seed 7 --seconds 40 --record " + quote(script.string()), "bot");
    ASSERT_EQ(0, bot.status) << bot.err;
    const std::string text = testsupport::readFile(script);
    // The header repeats the command without --data-dir and --record, the two arguments that hold
    // paths of this run.
    ASSERT_TRUE(text.starts_with("# recorded by: gatefall play --headless --bot --map 1 --seed 7 --seconds 40\n"))
        << text.substr(0, 200);
    EXPECT_NE(std::string::npos, text.find(" joystick ")) << "the bot steers with the joystick";
    EXPECT_NE(std::string::npos, text.find(" click Canvas/")) << "and presses the screen's buttons";

    // No --bot here: the script alone steers, with the same map, seed and length as the recorded
    // run.
    const auto replay = play("--map 1 --seed 7 --seconds 40 --input " + quote(script.string()), "replay");
    ASSERT_EQ(0, replay.status) << replay.err;
    // Guards the comparison below, which two nearly empty logs would also pass.
    EXPECT_GT(std::count(replay.out.begin(), replay.out.end(), '\n'), 100) << replay.out;
    // Only the bot's log is filtered; a "bot: " line in the replay would make the two differ.
    EXPECT_EQ(withoutBotLines(bot.out), replay.out);
}

// A script recorded while it replays says the same again, keys and axes among its lines.
TEST_F(Record, AScriptedRunRecordedAgainReplaysTheSame) {
    const fs::path source = dir / "keys.txt", again = dir / "again.txt";
    // Two lines share the time 0.8 and two share 2.5, so the script also has events that fall at
    // the same moment.
    testsupport::writeFile(source,
                           "0.2 axis Vertical 1\n0.5 press Fire1\n0.8 axis Vertical 0\n0.8 axis Horizontal -1\n"
                           "1 press Jump\n1.5 joystick 0.5 -0.25\n2 click Canvas/BtnAtaque\n2.2 key space\n"
                           "2.5 joystick 0 0\n2.5 axis Horizontal 0\n");
    const auto first = play("--scene arena --seed 3 --input " + quote(source.string()) + " --record " +
                                quote(again.string()),
                            "first");
    ASSERT_EQ(0, first.status) << first.err;
    const std::string text = testsupport::readFile(again);
    // The newlines on both sides make each match a whole line: "1 press Jump" can't be found
    // inside "11 press Jump", and a time written as "1.0" would not match either.
    for (const char* line : {"\n0.2 axis Vertical 1\n", "\n0.5 press Fire1\n", "\n1 press Jump\n",
                             "\n1.5 joystick 0.5 -0.25\n", "\n2 click Canvas/BtnAtaque\n", "\n2.2 key space\n"})
        EXPECT_NE(std::string::npos, text.find(line)) << line << " missing from\n" << text;
    const auto second = play("--scene arena --seed 3 --input " + quote(again.string()), "second");
    ASSERT_EQ(0, second.status) << second.err;
    // No bot drove either run, so the logs are compared whole.
    EXPECT_EQ(first.out, second.out);
}

TEST_F(Record, APathThatCannotBeWrittenIsRefusedBeforePlay) {
    fs::create_directories(dir / "folder");
    // The link is made before its target exists, which is allowed; the next line creates the
    // target with text that would show any write through the link.
    fs::create_symlink(dir / "elsewhere.txt", dir / "link.txt");
    testsupport::writeFile(dir / "elsewhere.txt", "kept\n");
    struct Case {
        fs::path file;
        const char* says;
    };
    // A missing parent folder, a folder in the file's place, and a link to a regular file that
    // could itself be written.
    const std::vector<Case> cases = {
        {dir / "no-such-folder" / "f.txt", "No such file or directory"},
        {dir / "folder", "is not a regular file"},
        {dir / "link.txt", "is a symbolic link"},
    };
    // The cases can share one save folder because none of them may create a save in it.
    for (const Case& c : cases) {
        const auto o = play("--scene arena --seed 3 --seconds 1 --record " + quote(c.file.string()), "refused");
        EXPECT_EQ(2, o.status) << c.file;
        EXPECT_EQ("", o.out) << "nothing is played";
        // Exactly one line of error: the reason and nothing more.
        EXPECT_EQ(1, std::count(o.err.begin(), o.err.end(), '\n')) << o.err;
        EXPECT_NE(std::string::npos, o.err.find(c.says)) << o.err;
        EXPECT_FALSE(fs::exists(dir / "refused" / "save.db")) << "the save is not touched";
    }
    EXPECT_EQ("kept\n", testsupport::readFile(dir / "elsewhere.txt")) << "a link is never written through";
    // The link must also survive as a link; replacing it with a regular file would leave the
    // target's text intact and still be wrong.
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
}

TEST_F(Record, ARecordingReplacesAnOldFileWholeAndLeavesNothingBeside) {
    const fs::path script = dir / "rec.txt";
    testsupport::writeFile(script, "an older recording\n");
    const auto o = play("--scene arena --seed 3 --seconds 1 --record " + quote(script.string()), "data");
    ASSERT_EQ(0, o.status) << o.err;
    EXPECT_TRUE(testsupport::readFile(script).starts_with("# recorded by: ")) << testsupport::readFile(script);
    std::vector<std::string> names;
    // Directory order is unspecified, so the names are sorted before they are compared.
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    // "data", "stderr" and "stdout" belong to the run itself; a temporary file left by the
    // recorder would show up as a fifth name.
    EXPECT_EQ((std::vector<std::string>{"data", "rec.txt", "stderr", "stdout"}), names);
}

// An arena brings its enemies by itself, a few at a time after a moment: the bot waits for
// the first and fights them wherever they are, instead of finding nothing to fight.
TEST_F(Record, TheBotWaitsForAnArenasFirstEnemyAndFightsTheHorde) {
    struct Case {
        const char* scene;
        const char* narrated;
    };
    // The scene's name doubles as the save folder, so each run starts fresh. A fresh save has only
    // map 1 unlocked, so the boss run has to earn map 2 itself.
    for (const Case& c : {Case{"arena-horde", "] the horde is beaten\n"}, Case{"arena-boss", "] map 2 unlocked\n"}}) {
        const auto o = play(std::string("--bot --scene ") + c.scene + " --seed 5", c.scene);
        ASSERT_EQ(0, o.status) << o.err;
        EXPECT_EQ(std::string::npos, o.out.find("nothing to fight")) << o.out;
        EXPECT_NE(std::string::npos, o.out.find(c.narrated)) << c.scene << "\n" << o.out;
    }
}

}  // namespace recordtest
