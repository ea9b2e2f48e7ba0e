// End to end: whole scripted plays of the real executable against the logs kept beside
// their scripts. Each row is played twice on fresh save folders; both logs must be the
// same byte for byte and equal to the expected file, so a change of behaviour anywhere
// in a scene shows here as the first line that reads differently.
//
// After a change meant to alter a log, regenerate the expected files on purpose with
//   GATEFALL_UPDATE_EXPECTED=1 ctest --preset dev -R Replay     (or scripts/update-expected.sh)
// and read the difference before committing it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Replay {
    const char* scene;
    const char* script;    // under tests/scripts/
    int seed;
    const char* expected;  // under tests/scripts/, beside the script
    const char* save = nullptr;  // under tests/scripts/: a saved game imported first, if any
};

void PrintTo(const Replay& r, std::ostream* os) { *os << r.scene << " with " << r.script << " at seed " << r.seed; }

// New scenes add their row here.
const Replay kReplays[] = {
    {"arena", "arena-tour.txt", 3, "arena-tour.expected"},
    {"arena-horde", "horde.txt", 5, "horde.expected"},
    {"arena-boss", "boss.txt", 5, "boss.expected"},
    {"menu", "inventory.txt", 1, "inventory.expected", "inventory.save"},
    {"menu", "advert-gift.txt", 4, "advert-gift.expected"},
    {"menu", "chest-shop.txt", 1, "chest-shop.expected"},
    {"menu", "menu-errands.txt", 2, "menu-errands.expected", "inventory.save"},
    {"menu", "touch-layout.txt", 1, "touch-layout.expected"},
    {"menu", "sell-only-item.txt", 1, "sell-only-item.expected"},
    {"menu", "menu-to-level.txt", 3, "menu-to-level.expected"},
    {"arena-horde", "bot-horde.txt", 5, "bot-horde.expected"},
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

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// "line N: expected ... / actual ...", for the first line where the two differ.
std::string firstDifference(const std::string& expected, const std::string& actual) {
    const std::vector<std::string> e = lines(expected), a = lines(actual);
    for (std::size_t i = 0; i < std::max(e.size(), a.size()); ++i) {
        const std::string* x = i < e.size() ? &e[i] : nullptr;
        const std::string* y = i < a.size() ? &a[i] : nullptr;
        if (x && y && *x == *y) continue;
        return "first difference at line " + std::to_string(i + 1) + ":\n  expected: " +
               (x ? *x : std::string("(end of file)")) + "\n  actual:   " + (y ? *y : std::string("(end of file)"));
    }
    return "the lines agree; the files differ in their line ends";
}

bool updating() {
    const char* v = std::getenv("GATEFALL_UPDATE_EXPECTED");
    return v && std::string(v) == "1";
}

class Replays : public ::testing::TestWithParam<Replay> {
protected:
    Replays() : dir(fs::temp_directory_path() / ("gatefall-replay-" + std::to_string(std::random_device{}()))) {
        fs::create_directories(dir);
    }
    ~Replays() override { fs::remove_all(dir); }

    // One play on a save folder of its own; the log is everything it prints.
    std::string play(const Replay& r, const std::string& run) {
        const fs::path scripts = fs::path(GATEFALL_TEST_DIR) / "scripts";
        const fs::path out = dir / (run + ".out"), err = dir / (run + ".err");
        if (r.save) {
            const std::string import = std::string(GATEFALL_EXE) + " save import " + quote((scripts / r.save).string()) +
                                       " --data-dir " + quote((dir / run).string()) + " >/dev/null 2>" +
                                       quote(err.string()) + " </dev/null";
            const int status = std::system(import.c_str());
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << import << "\n" << readFile(err);
        }
        const std::string cmd = std::string("timeout -k 5 300 ") + GATEFALL_EXE + " play --headless --scene " +
                                r.scene + " --seed " + std::to_string(r.seed) + " --input " +
                                quote((scripts / r.script).string()) + " --data-dir " +
                                quote((dir / run).string()) + " --show-save >" + quote(out.string()) + " 2>" +
                                quote(err.string()) + " </dev/null";
        const int raw = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << cmd << "\n" << readFile(err);
        EXPECT_EQ("", readFile(err)) << "a scripted play that goes as planned warns of nothing";
        return readFile(out);
    }

    fs::path dir;
};

TEST_P(Replays, PlayTwiceAndReadTheExpectedLog) {
    const Replay& r = GetParam();
    const std::string first = play(r, "first");
    const std::string second = play(r, "second");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second) << "the same seed and script played twice differ; " << firstDifference(first, second);

    const fs::path expectedFile = fs::path(GATEFALL_TEST_DIR) / "scripts" / r.expected;
    if (updating()) {
        std::ofstream(expectedFile, std::ios::binary) << first;
        std::cout << "[ UPDATED  ] " << expectedFile.string() << "\n";
        return;
    }
    ASSERT_TRUE(fs::exists(expectedFile)) << expectedFile << " is missing; GATEFALL_UPDATE_EXPECTED=1 writes it";
    const std::string expected = readFile(expectedFile);
    if (first == expected) return;

    // The actual log goes next to the build, never over the kept one.
    const fs::path actualDir = fs::path(GATEFALL_EXE).parent_path() / "replay-actual";
    fs::create_directories(actualDir);
    const fs::path actualFile = actualDir / (fs::path(r.expected).stem().string() + ".actual");
    std::ofstream(actualFile, std::ios::binary) << first;
    ADD_FAILURE() << r.scene << " with " << r.script << " at seed " << r.seed << " no longer plays as "
                  << expectedFile.string() << "\n"
                  << firstDifference(expected, first) << "\nthe whole log: " << actualFile.string()
                  << "\nif the change is meant, GATEFALL_UPDATE_EXPECTED=1 rewrites the expected file";
}

INSTANTIATE_TEST_SUITE_P(Scenes, Replays, ::testing::ValuesIn(kReplays),
                         [](const ::testing::TestParamInfo<Replay>& info) {
                             std::string name = fs::path(info.param.script).stem().string();
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// The comparison's own report: a test of the helper, since a wrong "first difference"
// would send whoever reads a failure to the wrong line.
TEST(ReplayReport, NamesTheFirstLineThatDiffers) {
    EXPECT_EQ("first difference at line 2:\n  expected: b\n  actual:   x", firstDifference("a\nb\nc\n", "a\nx\nc\n"));
    EXPECT_EQ("first difference at line 3:\n  expected: c\n  actual:   (end of file)", firstDifference("a\nb\nc\n", "a\nb\n"));
    EXPECT_EQ("first difference at line 2:\n  expected: (end of file)\n  actual:   more",
              firstDifference("a\n", "a\nmore\n"));
}

}  // namespace
