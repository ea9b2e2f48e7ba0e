// `gatefall play` in a window, as a person runs it, under SDL's offscreen driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/storage/kv_store.hpp"
#include "tests/support/files.hpp"

namespace playwindowtest {

// Each test puts together a command line, runs the real executable as a child process, and judges
// it from outside: exit status, captured output, PNG files and the save database it leaves.
// gatefall() is the one way in; pngSize() and narration() cut what comes back down to something
// comparable. Runs in one test share a temporary folder, so each overwrites the last one's output
// files, whose text is already held in its Outcome. The data folder carries over from run to run
// unless a test removes it.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// Runs the executable through the shell with `env` before it; output goes to files.
Outcome gatefall(const testsupport::TempDir& dir, const std::string& env, const std::string& args) {
    const std::string out = (dir / "out.txt").string(), err = (dir / "err.txt").string();
    // The parts are joined unquoted, so `env` can hold several assignments or `-u` options, and
    // paths must have no spaces. A hung run gets a TERM signal after 120 s and a KILL 5 s later,
    // so it fails the test instead of blocking the suite.
    const std::string cmd = "env " + env + " timeout -k 5 120 " + GATEFALL_EXE + " " + args + " >" + out + " 2>" + err;
    const int raw = std::system(cmd.c_str());
    Outcome o;
    // system() returns a wait status, not the exit code. Without a normal exit the result is -1,
    // which matches no status the tests expect.
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    o.out = testsupport::readFile(out);
    o.err = testsupport::readFile(err);
    return o;
}

// A PNG's size, from its header.
std::pair<int, int> pngSize(const std::string& bytes) {
    // Width and height end at byte 24: 8 of signature, 8 of chunk length and type, then 4 each.
    // Anything shorter or not a PNG gives 0 by 0, which fails the size checks.
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    auto be = [&](std::size_t at) {
        // Where char is signed, a byte of 128 or more would turn negative and fill the upper bits,
        // hence the casts. A width of 640 is stored as 0, 0, 2, 128: 2 * 256 + 128.
        return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
    };
    return {be(16), be(20)};
}

// The narration alone: what the game said, without the run's own report lines.
std::string narration(const std::string& out) {
    std::istringstream in(out);
    std::string line, kept;
    while (std::getline(in, line))
        if (!line.empty() && line[0] == '[') kept += line + "\n";
    return kept;
}

// The last entry sets the length of a run given no --seconds: 2.2 + 2 = 4.2 s, which is 252 frames
// at 60 a second.
const std::string kScript =
    "0.2 joystick 0 1\n"
    "0.9 click Canvas/BtnAtaque\n"
    "1.4 joystick 1 0\n"
    "1.6 click Canvas/BtnDash\n"
    "2.2 joystick 0 0\n";

TEST(PlayInAWindow, ScreenshotsAreWrittenAtTheAskedPlayTimesAndTheGameSaysWhatItSaysHeadless) {
    testsupport::TempDir dir;
    {
        // The unnamed stream is destroyed at the end of this statement, so the script is flushed
        // and closed before the game reads it.
        std::ofstream(dir / "script.txt") << kScript;
    }
    const std::string common = "play --scene arena --seed 5 --input " + (dir / "script.txt").string() +
                               " --narrate game --data-dir " + (dir / "data").string();
    // The times are given out of order, so the checks below also show that each shot is named by
    // its time, not its place in the list.
    const Outcome windowed = gatefall(dir, "SDL_VIDEODRIVER=offscreen",
                                      common + " --window 640x360 --screenshots 2,0.5 --screenshot-dir " +
                                          (dir / "shots").string());
    ASSERT_EQ(0, windowed.status) << windowed.err;
    EXPECT_NE(std::string::npos, windowed.out.find("Screenshot at 0.5 s: " + (dir / "shots/screenshot-0.5.png").string()));
    EXPECT_NE(std::string::npos, windowed.out.find("Screenshot at 2 s: " + (dir / "shots/screenshot-2.png").string()));
    for (const char* name : {"screenshot-0.5.png", "screenshot-2.png"}) {
        const auto size = pngSize(testsupport::readFile(dir / "shots" / name));
        EXPECT_EQ(640, size.first) << name;
        EXPECT_EQ(360, size.second) << name;
    }
    EXPECT_NE(std::string::npos, windowed.out.find("Played 252 frames")) << "the script's end and 2 s more, at 60 a second";

    // The second run must start from the same empty state as the first, or saved progress could
    // change what is said.
    std::filesystem::remove_all(dir / "data");
    const Outcome headless = gatefall(dir, "", common + " --headless");
    ASSERT_EQ(0, headless.status) << headless.err;
    // Two empty narrations would compare equal and prove nothing.
    ASSERT_NE("", narration(headless.out));
    EXPECT_EQ(narration(headless.out), narration(windowed.out)) << "the same frames, drawn or not";
}

TEST(PlayInAWindow, TheWindowOpensAtThePlayersStoredSizeAndTheGameIsHeard) {
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir / "data");
    {
        // The block ends the store's life before the game opens the same database.
        engine::SqliteStore store(dir / "data" / "save.db");
        store.set("ajustes", R"({"width":480,"height":270,"volume":0.5})");
        store.flush();
    }
    // No --window is passed, so the size checked below has to come from the stored settings. The
    // null driver lets OpenAL Soft open without a sound device.
    const Outcome o = gatefall(dir, "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null",
                               "play --map 1 --bot --seed 7 --seconds 2.5 --narrate sound --screenshots 2 --screenshot-dir " +
                                   (dir / "shots").string() + " --data-dir " + (dir / "data").string());
    ASSERT_EQ(0, o.status) << o.err;
    // A map started at once comes before the first advert has filled, which the advert
    // placement says; nothing else may be said, least of all that the sound did not open.
    EXPECT_EQ("[error] Interstitial ad is not ready yet.\n", o.err) << "the sound output opened";
    EXPECT_NE(std::string::npos, o.out.find("Musica plays musica_selva")) << "the jungle's fight music started";
    const auto size = pngSize(testsupport::readFile(dir / "shots" / "screenshot-2.png"));
    EXPECT_EQ(480, size.first);
    EXPECT_EQ(270, size.second);
    engine::SqliteStore store(dir / "data" / "save.db");
    EXPECT_EQ(R"({"width":480,"height":270,"volume":0.5})", store.get("ajustes")) << "left as it was";
}

TEST(PlayInAWindow, WithNoDisplayItSaysSoInOneLineAndSuggestsHeadless) {
    testsupport::TempDir dir;
    // Here `env` removes variables, so a display or driver inherited from the tester's session
    // cannot supply a window.
    const Outcome o = gatefall(dir, "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
                               "play --seconds 1 --data-dir " + (dir / "data").string());
    EXPECT_EQ(1, o.status);
    EXPECT_EQ("gatefall: no display to open a window on; play with --headless to run without a window\n", o.err);
    EXPECT_EQ("", o.out);
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / "save.db")) << "nothing is touched without a window";
}

TEST(PlayInAWindow, WindowOptionsAreCheckedBeforePlay) {
    testsupport::TempDir dir;
    // A plain file where a folder is wanted: it can neither become the folder nor hold one, which
    // the last two cases rely on.
    testsupport::writeFile(dir / "a-file", "not a folder");
    const std::string aFile = (dir / "a-file").string();
    const std::string data = " --data-dir " + (dir / "data").string();
    // Arguments, then a fragment the error must contain. For the frame limit, 30 frames last 0.5
    // s, so a shot at 0.6 s lies past the end.
    const std::pair<std::string, const char*> cases[] = {
        {"--headless --screenshots 1", "need a window; drop --headless"},
        {"--headless --fullscreen", "need a window; drop --headless"},
        {"--window 640", "--window expects WIDTHxHEIGHT"},
        {"--window 8x8", "each side is 16 to 16384 pixels"},
        {"--screenshots 1,-2", "a play time is 0 to 86400 seconds"},
        {"--screenshots 1,,2", "--screenshots expects a number"},
        {"--screenshot-dir here", "--screenshot-dir goes with --screenshots"},
        // Refused before play rather than found out during it or at its end.
        {"--screenshots 0.1,0.1", "--screenshots 0.1,0.1: 0.1 is asked for twice"},
        {"--screenshots 1.0000001,1.0000002", "1.0000001 and 1.0000002 would both be screenshot-1.png"},
        {"--screenshots -0", "--screenshots -0: a play time is 0 to 86400 seconds"},
        {"--seconds 1 --screenshots 0.5,2", "--screenshots 2: past the end of the run (--seconds 1)"},
        {"--frames 30 --screenshots 0.6", "--screenshots 0.6: past the end of the run (--frames 30)"},
        {"--screenshots 1 --screenshot-dir " + aFile, "cannot make the folder"},
        {"--screenshots 1 --screenshot-dir " + aFile + "/shots", "cannot make the folder"},
    };
    for (auto& [args, message] : cases) {
        const Outcome o = gatefall(dir, "SDL_VIDEODRIVER=offscreen", "play " + args + data);
        // Refused options exit with 2, apart from the 1 of a missing display.
        EXPECT_EQ(2, o.status) << args;
        EXPECT_EQ(1, std::count(o.err.begin(), o.err.end(), '\n')) << args << ": " << o.err;
        EXPECT_NE(std::string::npos, o.err.find(message)) << args << ": " << o.err;
        EXPECT_EQ("", o.out) << args << ": nothing is played";
        EXPECT_FALSE(std::filesystem::exists(dir / "data" / "save.db")) << args << ": nothing is saved";
    }
    // The end itself is allowed: 0.5 in a run of 0.5 s. This run really plays and may write to the
    // shared data folder, so it comes after the checks that no save exists.
    EXPECT_EQ(0, gatefall(dir, "SDL_VIDEODRIVER=offscreen", "play --seconds 0.5 --screenshots 0.5 --screenshot-dir " +
                                                                (dir / "shots").string() + data)
                     .status)
        << "a shot at the very end of the run is taken";
    EXPECT_TRUE(std::filesystem::exists(dir / "shots" / "screenshot-0.5.png"));
}

}  // namespace playwindowtest
