// End to end: which narration categories `gatefall play` prints.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.hpp"
#include "tests/support/run.hpp"

namespace fs = std::filesystem;

namespace {

using testsupport::Outcome;

// A content folder of one scene whose bell rings as the scene starts and again from a
// button; a second button is shut, so clicking it writes a game line.
class Narrate : public ::testing::Test {
protected:
    // Runs after the members are initialised, so `dir` already names the temporary folder. Content
    // and script are written afresh for each test.
    Narrate() {
        write("content/scenes.json", R"({"scenes": ["sala"]})");
        write("content/sounds/campana.json", R"({"length": 0.5, "file": "audio/campana.ogg"})");
        write("content/scenes/sala.json", R"({"objects": [
            {"name": "Campana", "components": [
               {"type": "AudioSource", "fields": {"clip": "campana", "playOnEnable": true}}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
               {"name": "Boton", "components": [{"type": "Button", "fields": {"onClick": [
                  {"target": "Campana", "component": "AudioSource", "operation": "play"}]}}]},
               {"name": "Cerrado", "components": [{"type": "Button", "fields": {"interactable": false}}]}]}]})");
        write("script.txt", "0.25 click Canvas/Cerrado\n0.75 click Canvas/Boton\n");
    }
    void write(const std::string& rel, const std::string& text) { testsupport::writeFile(dir / rel, text); }

    // `extra` is added unquoted, so it may hold several arguments; a path in it needs its own
    // quotes.
    Outcome play(const std::string& extra) {
        testsupport::RunOptions how;
        how.env = {{"GATEFALL_CONTENT_DIR", (dir / "content").string()}};
        return testsupport::runGatefall(
            "play --headless --data-dir " + testsupport::quote((dir / "data").string()) + " " + extra, dir, how);
    }

    // Has to stay declared before `dir`, which is initialised from it; it also owns the folder
    // that `dir` only names.
    const testsupport::TempDir temp_{"gatefall-narrate"};
    const fs::path dir = temp_.path();
};

constexpr const char* kStart = "[   0.00] Campana plays campana (volume 1, pitch 1)\n";
// The clip's length is 0.5 s and it starts at 0.00, so it ends at 0.50.
constexpr const char* kEnd = "[   0.50] campana ends on Campana\n";

TEST_F(Narrate, SoundLinesArePrintedOnlyWhenAskedFor) {
    Outcome plain = play("--seconds 1");
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out.find("campana"), std::string::npos) << plain.out;

    Outcome sound = play("--seconds 1 --narrate sound");
    ASSERT_EQ(sound.status, 0) << sound.err;
    // Compares the whole output, so a line of another category would fail it too. One second is 60
    // frames.
    EXPECT_EQ(sound.out, std::string(kStart) + kEnd + "Played 60 frames (1 s) in scene 'sala'.\n");
}

TEST_F(Narrate, BothCategoriesTogetherKeepTheirOrder) {
    // No length is given here: the run goes on to 2.75 s, 2 s past the script's last click at
    // 0.75, which at 60 frames a second makes 165 frames.
    Outcome both = play("--narrate game,sound --input '" + (dir / "script.txt").string() + "'");
    ASSERT_EQ(both.status, 0) << both.err;
    std::vector<std::string> lines;
    std::istringstream in(both.out);
    // Drops the time stamp: in "[   0.00] Campana" the bracket closes at index 8, so the text
    // starts at 10. The order left to compare is start 0.00, refused click 0.25, end 0.50, second
    // start 0.75, end 1.25.
    for (std::string line; std::getline(in, line);) lines.push_back(line[0] == '[' ? line.substr(line.find(']') + 2) : line);
    EXPECT_EQ(lines, (std::vector<std::string>{"Campana plays campana (volume 1, pitch 1)",
                                               "click Canvas/Cerrado ignored: the button is not interactable",
                                               "campana ends on Campana", "Campana plays campana (volume 1, pitch 1)",
                                               "campana ends on Campana", "Played 165 frames (2.75 s) in scene 'sala'."}))
        << both.out;
}

TEST_F(Narrate, AnUnknownCategoryIsRefusedBeforePlay) {
    // The trailing comma leaves an empty category after a valid one, and the quoted pair reaches
    // the program as an empty argument; both are refused like an unknown name.
    for (const char* bad : {"sonido", "sound,", "''"}) {
        SCOPED_TRACE(bad);
        Outcome o = play(std::string("--narrate ") + bad);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.out, "");
        // rfind with position 0 can only match at the start, so this tests the prefix.
        EXPECT_EQ(o.err.rfind("gatefall: --narrate: ", 0), 0u) << o.err;
    }
    Outcome o = play("--narrate sonido");
    EXPECT_EQ(o.err, "gatefall: --narrate: unknown category 'sonido' (categories: game, sound)\n");
    // The refusal has to come before the data folder's store is opened, as opening it would leave
    // save.db behind.
    EXPECT_FALSE(fs::exists(dir / "data" / "save.db")) << "nothing was opened";
}

}  // namespace
