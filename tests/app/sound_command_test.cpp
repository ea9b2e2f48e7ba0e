// `gatefall sound render`: any clip of the content out as a WAVE file.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.hpp"
#include "tests/support/files.hpp"
#include "tests/support/scenes.hpp"

namespace fs = std::filesystem;

namespace {

// Runs `sound render` through the command-line entry point and checks its exit status, its
// messages and the bytes it writes. The helpers put the two command words before the arguments and
// place output files in a temporary folder, so a test states only what varies. The two streams are
// emptied before each run made through the fixture, so a test must read them before running again.
// Status 0 means the clip was written, 2 that the command line was refused, and 1 that the work
// itself failed.
class SoundRender : public ::testing::Test {
protected:
    int run(std::vector<std::string> args) {
        out.str("");
        err.str("");
        args.insert(args.begin(), {"sound", "render"});
        return gatefall::cli::run(args, out, err);
    }
    std::string wav(const std::string& name) { return (dir.path() / name).string(); }

    const testsupport::TempDir dir{"gatefall-sound-render"};
    std::ostringstream out, err;
};

TEST_F(SoundRender, AClipIsWrittenAsAWaveFileTheSameForTheSameSeed) {
    ASSERT_EQ(run({"golpe_1", "--out", wav("a.wav")}), 0) << err.str();
    EXPECT_EQ(out.str(), "sound clip golpe_1 (0.32 s) written to " + wav("a.wav") + "\n");
    // The run before this gave no seed, yet its file must equal this one byte for byte, so leaving
    // the seed out amounts to seed 1.
    ASSERT_EQ(run({"golpe_1", "--out", wav("b.wav"), "--seed", "1"}), 0) << err.str();
    ASSERT_EQ(run({"golpe_1", "--out", wav("c.wav"), "--seed", "2"}), 0) << err.str();
    const std::string a = testsupport::readFile(wav("a.wav"));
    EXPECT_EQ(a.substr(0, 4), "RIFF");
    // A header of 44 bytes, then 0.32 * 44100 = 14112 samples of two bytes each: 28268 bytes in
    // all.
    EXPECT_EQ(a.size(), 44u + 2u * 14112u);  // 0.32 s of 16-bit mono at 44100
    EXPECT_EQ(a, testsupport::readFile(wav("b.wav")));
    EXPECT_NE(a, testsupport::readFile(wav("c.wav")));
}

TEST_F(SoundRender, EveryShippedClipRenders) {
    // Clips are found by listing the folder, so a new one is covered without a change here; the
    // file name without its extension is the clip's name.
    for (const auto& entry : fs::directory_iterator(testsupport::gameContentDir() / "sounds")) {
        const std::string name = entry.path().stem().string();
        EXPECT_EQ(run({name, "--out", wav(name + ".wav")}), 0) << name << ": " << err.str();
    }
}

TEST_F(SoundRender, BadCommandLinesExitWithTwoAndFailuresWithOne) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    // This path hides the fixture's output stream of the same name for the rest of the test.
    const std::string out = wav("x.wav");
    // A clip with no recipe whose audio file is never created, used by the row that passes this
    // folder as --content.
    testsupport::writeFile(dir.path() / "sounds/grabado.json", R"({"length": 1, "file": "audio/grabado.ogg"})");
    const Case cases[] = {
        {{}, 2, "sound render needs the name of a clip"},
        {{"golpe_1"}, 2, "sound render needs --out FILE.wav"},
        {{"golpe_1", "--out"}, 2, "--out needs a value"},
        {{"golpe_1", "--out", ""}, 2, "--out needs a file name"},
        {{"golpe_1", "--out", out, "--seed", "x"}, 2, "--seed expects a number"},
        {{"golpe_1", "golpe_2", "--out", out}, 2, "sound render takes one clip name"},
        {{"golpe_1", "--out", out, "--loud"}, 2, "sound render: unknown option '--loud'"},
        {{"../scenes/menu", "--out", out}, 2, "is not a clip name"},
        {{"golpe_9", "--out", out}, 1, "gatefall: content: "},
        {{"grabado", "--out", out, "--content", dir.path().string()}, 1,
         "has no recipe and its file audio/grabado.ogg is not a WAVE file there"},
        {{"golpe_1", "--out", wav("no/such/folder/x.wav")}, 1, "gatefall: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_EQ(run(c.args), c.status);
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
    }
    // These calls go round the fixture's helper, which would add "sound render" in front and hide
    // a missing or wrong second word.
    std::ostringstream o, e;
    EXPECT_EQ(gatefall::cli::run({"sound"}, o, e), 2);
    EXPECT_EQ(gatefall::cli::run({"sound", "play", "golpe_1"}, o, e), 2);
    // Every row that names this path is refused or fails, so none of them may leave a file behind.
    EXPECT_FALSE(fs::exists(out));
}

}  // namespace
