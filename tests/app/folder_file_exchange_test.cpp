// The desktop's file exchange: an offered file lands in the data folder's exports, a
// picked one is the imports' gatefall-save.json, handed to the game in its next frame;
// and through the settings screen of a real run, export and import come to what
// `gatefall save export` and `gatefall save import` do.
#include "app/folder_file_exchange.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <vector>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "tests/support/files.hpp"
#include "tests/support/run.hpp"

namespace folderfileexchangetest {

namespace fs = std::filesystem;
using gatefall::cli::FolderFileExchange;

TEST(FolderFileExchange, AnOfferedFileIsWrittenWholeUnderExportsAndTheLineNamesIt) {
    testsupport::TempDir dir;
    engine::World world;
    // The exchange is tied to this world and this data folder; the exports folder does not exist
    // yet, so the first offer has to create it.
    FolderFileExchange files(world, dir.path());
    const std::string line = files.offer("gatefall-save.json", "{\"a\":1}");
    const fs::path written = dir / "exports" / "gatefall-save.json";
    EXPECT_EQ("{\"a\":1}", testsupport::readFile(written));
    EXPECT_NE(std::string::npos, line.find(written.string())) << line;
    files.offer("gatefall-save.json", "{}");
    EXPECT_EQ("{}", testsupport::readFile(written)) << "replaced whole";
    // Counts the folder's entries after two offers under one name: a second copy or a leftover
    // temporary file would make it 2.
    EXPECT_EQ(1, std::distance(fs::directory_iterator(dir / "exports"), fs::directory_iterator{}))
        << "nothing left beside it";

    // A name has to be a plain file name: an empty one, the parent folder and one with a separator
    // each throw, so an offer cannot write outside exports.
    for (const char* name : {"", "..", "sub/gatefall-save.json"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(files.offer(name, "{}"), std::runtime_error);
    }
    testsupport::TempDir blocked;
    // A regular file holding the name "exports" keeps the folder from being created, which makes
    // the write fail whatever the user's permissions are.
    testsupport::writeFile(blocked / "exports", "a file where the folder should be");
    FolderFileExchange nowhere(world, blocked.path());
    try {
        nowhere.offer("gatefall-save.json", "{}");
        ADD_FAILURE() << "no folder to write in, yet it did not fail";
    } catch (const std::runtime_error& e) {
        // The message has to name the folder that could not be used, as the offer's caller has
        // nothing else to show.
        EXPECT_NE(std::string::npos, std::string(e.what()).find((blocked / "exports").string())) << e.what();
    }
}

// A link planted where the export makes its temporary file (the names earlier versions
// used, one with this process's id) leads the text nowhere outside exports/, and the
// export stays a file of its own.
TEST(FolderFileExchange, AnOfferedFileIsNotWrittenThroughALinkPlantedBesideIt) {
    testsupport::TempDir dir;
    const fs::path outside = dir / "outside.txt";
    testsupport::writeFile(outside, "the player's own file");
    fs::create_directories(dir / "exports");
    for (const std::string& tmp : {".gatefall-save.json.tmp" + std::to_string(::getpid()),
                                   std::string(".gatefall-save.json.tmp0"), std::string(".gatefall-save.json.tmp")})
        fs::create_symlink(outside, dir / "exports" / tmp);
    engine::World world;
    FolderFileExchange files(world, dir.path());
    files.offer("gatefall-save.json", "{\"a\":1}");
    EXPECT_EQ("the player's own file", testsupport::readFile(outside));
    const fs::path written = dir / "exports" / "gatefall-save.json";
    EXPECT_FALSE(fs::is_symlink(written));
    EXPECT_EQ("{\"a\":1}", testsupport::readFile(written));
}

TEST(FolderFileExchange, APickedFileReachesTheGameInItsNextFrameAndNoFileIsNothingToPick) {
    testsupport::TempDir dir;
    engine::World world;
    FolderFileExchange files(world, dir.path());
    std::optional<std::string> got;
    auto never = [](std::string why) { ADD_FAILURE() << why; };
    EXPECT_FALSE(files.pick(100, [&](std::string text) { got = text; }, never)) << "no file in imports";
    world.step(1.0f / 60);
    EXPECT_FALSE(got);

    testsupport::writeFile(dir / "imports" / "gatefall-save.json", "{\"monedas\":5}");
    EXPECT_TRUE(files.pick(100, [&](std::string text) { got = text; }, never));
    EXPECT_FALSE(got) << "never from inside pick";
    world.step(1.0f / 60);
    EXPECT_EQ("{\"monedas\":5}", got.value_or("(nothing)"));
    got.reset();
    world.step(1.0f / 60);
    EXPECT_FALSE(got) << "handed over once";
}

// A file in the imports that cannot be taken in is not "no file": the player is told it
// is there and why, in the next frame, and nothing is read from it that would hold the
// frame (a pipe) or fill the memory (a huge file).
TEST(FolderFileExchange, AnImportFileThatIsThereButCannotBeTakenInIsSaidSo) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"a folder", [](const fs::path& p) { fs::create_directories(p); }, "is there but cannot be read: it is a folder"},
        {"a pipe", [](const fs::path& p) { ASSERT_EQ(0, ::mkfifo(p.c_str(), 0644)); },
         "is there but cannot be read: it is not a regular file"},
        {"too large", [](const fs::path& p) { testsupport::writeFile(p, std::string(101, ' ')); },
         "is 101 bytes, larger than a saved game can be (at most 100 bytes)"},
        {"a link that leads nowhere", [](const fs::path& p) { fs::create_symlink("nowhere.json", p); },
         "is there but cannot be read: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const fs::path file = dir / "imports" / "gatefall-save.json";
        fs::create_directories(file.parent_path());
        c.make(file);
        engine::World world;
        FolderFileExchange files(world, dir.path());
        std::optional<std::string> why;
        EXPECT_TRUE(files.pick(100, [](std::string) { ADD_FAILURE() << "taken in"; }, [&](std::string w) { why = w; }));
        EXPECT_FALSE(why) << "never from inside pick";
        world.step(1.0f / 60);
        ASSERT_TRUE(why);
        EXPECT_NE(std::string::npos, why->find(file.string())) << *why;
        EXPECT_NE(std::string::npos, why->find(c.says)) << *why;
    }
}

// A real run of the menu: the settings screen's buttons against the save commands.
TEST(FolderFileExchange, TheSettingsScreenExportsAndImportsAsTheSaveCommandsDo) {
    testsupport::TempDir dir;
    const fs::path data = dir / "data";
    // Starts with a space so that it can be appended straight after a command's arguments.
    const std::string dataArg = " --data-dir " + testsupport::quote(data.string());
    const fs::path save = fs::path(GATEFALL_TEST_DIR) / "scripts" / "inventory.save";
    // Seeds the data folder with a known save, so the export has real content to compare and the
    // later import has a game to replace.
    ASSERT_EQ(0, testsupport::runGatefall("save import " + testsupport::quote(save.string()) + dataArg, dir.path()).status);

    // Each script line is a time in seconds and an action. The settings screen is opened at 0.5 s,
    // before its export button is clicked at 1 s.
    testsupport::writeFile(dir / "export.txt", "0.5 click Canvas/BtnControles\n1 click Controles/Panel/BtnExportar\n");
    const auto exported = testsupport::runGatefall(
        "play --headless --scene menu --input " + testsupport::quote((dir / "export.txt").string()) + dataArg, dir.path());
    ASSERT_EQ(0, exported.status) << exported.err;
    const auto cli = testsupport::runGatefall("save export" + dataArg, dir.path());
    ASSERT_EQ(0, cli.status) << cli.err;
    // The command's standard output is the reference: the file the button wrote must match it byte
    // for byte, with no extra line or reformatting.
    EXPECT_EQ(cli.out, testsupport::readFile(data / "exports" / "gatefall-save.json")) << exported.out;
    EXPECT_NE(std::string::npos, exported.out.find("saved game exported")) << exported.out;

    // A file with other coins put where the game looks, then imported from the screen.
    std::string other = testsupport::readFile(save);
    const std::string coins = "\"monedas\":120";
    // Checked before the replacement, since replace throws std::out_of_range when given npos.
    ASSERT_NE(std::string::npos, other.find(coins));
    other.replace(other.find(coins), coins.size(), "\"monedas\":4321");
    testsupport::writeFile(data / "imports" / "gatefall-save.json", other);
    testsupport::writeFile(dir / "import.txt", "0.5 click Canvas/BtnControles\n1 click Controles/Panel/BtnImportar\n");
    // The import is picked up while the menu is running, so this one run covers the message, the
    // stored save (--show-save) and the widgets on screen (--dump-ui).
    const auto imported = testsupport::runGatefall("play --headless --scene menu --show-save --dump-ui --input " +
                                                       testsupport::quote((dir / "import.txt").string()) + dataArg,
                                                   dir.path());
    ASSERT_EQ(0, imported.status) << imported.err;
    EXPECT_NE(std::string::npos, imported.out.find("the saved game it replaced is kept under datos.backup.1"))
        << imported.out;
    EXPECT_NE(std::string::npos, imported.out.find("Coins        4321")) << imported.out;
    EXPECT_NE(std::string::npos, imported.out.find("Monedas [shown] image(\"ui/monedas\", fill 1) text(\"4321\")"))
        << "the running menu shows the imported coins\n"
        << imported.out;
    // A separate process reads the save back, so the comparison is with what reached the disk and
    // not with what the menu held in memory.
    const auto now = testsupport::runGatefall("save export" + dataArg, dir.path());
    EXPECT_EQ(other, now.out) << "stored as it came";
}

}  // namespace folderfileexchangetest
