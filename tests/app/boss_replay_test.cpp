// End to end: the boss arena's replay, played twice on fresh saves, prints exactly its
// expected log (the fight, the boss's death and the saved game with the next map open).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Replay {
    const char* scene;
    const char* script;    // under tests/scripts/
    unsigned seed;
    const char* expected;  // under tests/scripts/: the whole stdout, --show-save included
};

const Replay kReplays[] = {
    {"arena-boss", "boss.txt", 5, "boss.expected"},
};

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

class BossReplay : public ::testing::TestWithParam<Replay> {
protected:
    BossReplay() : dir(fs::temp_directory_path() / ("gatefall-boss-" + std::to_string(std::random_device{}()))) {
        fs::create_directories(dir);
    }
    ~BossReplay() override { fs::remove_all(dir); }

    // One run on a save of its own; a run that hangs is stopped rather than holding up the suite.
    std::string play(const Replay& r, const std::string& save) {
        const fs::path scripts = fs::path(GATEFALL_TEST_DIR) / "scripts";
        const fs::path out = dir / (save + ".out"), err = dir / (save + ".err");
        const std::string cmd = "timeout -k 5 300 " + std::string(GATEFALL_EXE) + " play --headless --scene " +
                                r.scene + " --seed " + std::to_string(r.seed) + " --input " +
                                quote((scripts / r.script).string()) + " --show-save --data-dir " +
                                quote((dir / save).string()) + " >" + quote(out.string()) + " 2>" +
                                quote(err.string()) + " </dev/null";
        const int raw = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << readFile(err);
        EXPECT_EQ("", readFile(err));
        return readFile(out);
    }

    fs::path dir;
};

TEST_P(BossReplay, PrintsItsExpectedLogByteForByteEveryTime) {
    const Replay& r = GetParam();
    const std::string expected = readFile(fs::path(GATEFALL_TEST_DIR) / "scripts" / r.expected);
    ASSERT_FALSE(expected.empty()) << r.expected;
    const std::string first = play(r, "first");
    EXPECT_EQ(expected, first);
    EXPECT_EQ(first, play(r, "second")) << "the same seed and script give the same run";
}

INSTANTIATE_TEST_SUITE_P(Scripts, BossReplay, ::testing::ValuesIn(kReplays),
                         [](const ::testing::TestParamInfo<Replay>& i) {
                             std::string n = i.param.scene;
                             for (char& c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });

}  // namespace
