// End to end: the screens the executable prints with --dump-ui are in the language the
// saved game holds: English before any choice, Spanish once the player chose it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "app/data_dir.hpp"
#include "engine/core/json.hpp"
#include "engine/scene/scene_file.hpp"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as "", so a missing one shows up as a failed comparison in
// the caller and not as an error here.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// Single-quotes a word for the shell. A quote inside closes the string, adds an escaped quote and
// opens it again: it's becomes 'it'\''s'.
std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The texts of a table, keyed, as the dump quotes them.
std::set<std::string> dumped(const std::string& code) {
    const fs::path file = gatefall::cli::defaultContentDir() / "strings" / (code + ".json");
    const engine::json::Value table = engine::readJsonFile(file, code);
    std::set<std::string> out;
    // Each text is wrapped as text("...") with its closing quote, so a search for it matches a
    // whole widget text and not the start of a longer one.
    for (const auto& [key, text] : table.find("strings")->asObject())
        out.insert("text(\"" + text.asString() + "\")");
    return out;
}

class LanguagePlay : public ::testing::Test {
protected:
    // The random suffix keeps test processes running at the same time out of each other's folders.
    LanguagePlay() : dir(fs::temp_directory_path() / ("gatefall-lang-" + std::to_string(std::random_device{}()))) {
        fs::create_directories(dir);
    }
    ~LanguagePlay() override { fs::remove_all(dir); }

    // Runs the executable; returns its standard output, or fails the test.
    std::string gatefall(const std::string& args) {
        const fs::path out = dir / "stdout", err = dir / "stderr";
        // `args` goes to the shell as it stands, so callers quote their own paths. A run that
        // hangs is ended after 300 s, and killed 5 s later if it is still there; the empty
        // standard input keeps it from waiting on a terminal.
        const std::string cmd = std::string("timeout -k 5 300 ") + GATEFALL_EXE + " " + args + " --data-dir " +
                                quote((dir / "data").string()) + " >" + quote(out.string()) + " 2>" +
                                quote(err.string()) + " </dev/null";
        const int raw = std::system(cmd.c_str());
        // EXPECT and not ASSERT, because ASSERT's bare return does not compile in a function that
        // returns a value. A run ended by a signal fails as well as one with a non-zero status.
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << args << ": " << readFile(err);
        return readFile(out);
    }
    // How many of `texts` the output shows.
    static int count(const std::string& output, const std::set<std::string>& texts) {
        // Counts distinct texts, so one shown by several widgets still adds 1.
        int n = 0;
        for (const std::string& t : texts) n += output.find(t) != std::string::npos;
        return n;
    }

    fs::path dir;
};

// The texts of one table the other does not have: "Español" on the language button, or
// "Joystick", read the same in both and tell neither.
std::set<std::string> onlyIn(const std::set<std::string>& one, const std::set<std::string>& other) {
    std::set<std::string> out;
    for (const std::string& t : one)
        if (!other.count(t)) out.insert(t);
    return out;
}

TEST_F(LanguagePlay, TheArenaScreenIsInEnglishUntilSpanishIsChosenThenInSpanish) {
    const std::set<std::string> both_en = dumped("en"), both_es = dumped("es");
    const std::set<std::string> en = onlyIn(both_en, both_es), es = onlyIn(both_es, both_en);
    const std::string play = "play --headless --scene arena --seconds 1 --dump-ui";

    const std::string first = gatefall(play);
    EXPECT_NE(first.find("text(\"Game over\")"), std::string::npos) << first;
    EXPECT_EQ(count(first, es), 0) << first;
    EXPECT_EQ(first.find("language set to"), std::string::npos);

    // The player chose Spanish: the saved game says so.
    const fs::path save = dir / "save.json";
    gatefall("save export " + quote(save.string()));
    std::string record = readFile(save);
    const std::string before = R"("lenguajeDefault":false,"lenguaje":-1)";
    ASSERT_NE(record.find(before), std::string::npos) << record;
    record.replace(record.find(before), before.size(), R"("lenguajeDefault":true,"lenguaje":1)");
    writeFile(save, record);
    gatefall("save import " + quote(save.string()));

    const std::string spanish = gatefall(play);
    EXPECT_NE(spanish.find("language set to Español"), std::string::npos) << spanish;
    EXPECT_NE(spanish.find("text(\"Fin del juego\")"), std::string::npos) << spanish;
    EXPECT_NE(spanish.find("text(\"Reiniciar\")"), std::string::npos) << spanish;
    EXPECT_EQ(count(spanish, en), 0) << spanish;
    EXPECT_EQ(count(spanish, es), count(first, en)) << "every text the screen shows, in the other language";
}

}  // namespace
