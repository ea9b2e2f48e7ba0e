/*
 * Drives the save command's show, export, import and reset through runSaveCommand, mostly against
 * a store in memory, and checks the exit status, both output texts and what is left in the store
 * or folder afterwards. The records under test come from a real game step or are written by hand
 * to reach one edge case. Later tests replace the store with one that throws or one that delays
 * its writes, and the last ones go through the whole command line with a database on disk. There a
 * data folder is prepared first, the command is run on it, and the file is then opened again to
 * see what was really kept.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "app/cli.hpp"
#include "app/save_command.hpp"
#include "app/save_lock.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/storage/kv_store.hpp"
#include "engine/scene/world.hpp"
#include "game/saved/guardar_y_cargar.hpp"
#include "game/saved/record_text.hpp"
#include "game/saved/slot_info.hpp"
#include "tests/support/damaged_database.hpp"
#include "tests/support/files.hpp"

namespace fs = std::filesystem;
using gatefall::SlotInfo;
using testsupport::readFile;

namespace {

// What one command run gave back. Across the tests status 0 is success, 1 means the store or the
// record in it failed, and 2 means the arguments, the file or the output could not be used.
struct Result {
    int status;
    std::string out;
    std::string err;
};

// The test framework builds a new fixture for each test, so each one starts with an empty store
// and its own temporary folder, and no test depends on the order they run in.
class SaveCommand : public ::testing::Test {
protected:
    // A null store means the fixture's own. The two streams are new on each call, so a check on
    // out or err never sees text from an earlier command in the same test.
    Result run(std::vector<std::string> args, engine::KeyValueStore* in = nullptr) {
        std::ostringstream out, err;
        int status = gatefall::cli::runSaveCommand(args, in ? *in : store, out, err);
        return {status, out.str(), err.str()};
    }
    // Returns the full path as text, ready to be passed as a command argument. An existing file of
    // that name is replaced, which the loop over bad imports relies on.
    std::string write(const std::string& name, const std::string& text) {
        testsupport::writeFile(dir / name, text);
        return (dir / name).string();
    }
    // The record a first start leaves behind, made by the game itself.
    std::string newGame() {
        // The world has its own store, separate from the fixture's, so making a record here does
        // not touch the store under test. One step is enough for the component to write "datos";
        // without that the dereference below would have no value. Tests compare the results of
        // separate calls, so the record must come out the same each time.
        engine::World w;
        w.createObject("S").addComponent<gatefall::GuardarYCargar>();
        w.step(1 / 60.f);
        return *w.store().get("datos");
    }
    // Builds the inventory list in the form the record uses: an array of strings, each holding an
    // item's JSON as text. The item {"id":0} therefore becomes "{\"id\":0}" inside the list, and
    // writeString does that escaping.
    static std::string entries(const std::vector<std::string>& items) {
        std::string out = "[";
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i) out += ',';
            engine::json::writeString(out, items[i]);
        }
        return out + "]";
    }
    // Counts line ends rather than lines, so a message without a final newline counts as 0. A
    // check for 1 thus also proves that the message is terminated.
    static std::size_t lines(const std::string& s) { return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n')); }

    // Must stay declared before dir, because members are initialised in declaration order and dir
    // takes its path from this one.
    const testsupport::TempDir temp_{"gatefall-save-cmd"};
    const fs::path dir = temp_.path();
    engine::MemoryStore store;
};

// Compares the whole text, so column widths, blank lines and the singular "1 item" are fixed by
// this test as well as the values.
TEST_F(SaveCommand, ShowsANewGameForAPerson) {
    store.set("datos", newGame());
    Result r = run({"show"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "Saved game\n"
              "  Coins        100\n"
              "  Potions      2\n"
              "  Lives        2\n"
              "  Highest map  1\n"
              "  Language     not chosen\n"
              "\n"
              "Equipped\n"
              "  Weapon       Macuahuitl (id 0)\n"
              "  Helmet       -\n"
              "  Chest piece  -\n"
              "  Trousers     -\n"
              "  Gloves       -\n"
              "  Boots        -\n"
              "  Ring         -\n"
              "  Necklace     -\n"
              "  Dog collar   -\n"
              "\n"
              "Inventory: 1 item\n"
              "  ID  TYPE  NAME        LEVEL  TIER  STATS PER LEVEL      EQUIPPED\n"
              "   0  Arma  Macuahuitl      1     1  Atk 20, Crit Atk 15  weapon\n");
}

TEST_F(SaveCommand, ShowsEquipmentByNameAndSaysWhatItCannotShow) {
    // The middle entry is not JSON. It keeps its place in the numbering, so the message calls it
    // entry 1, but it is left out of the total, which is 2 items.
    const std::string items = entries({
        SlotInfo(12, "Arma", "Tepoztopilli iztli", 3, 2, "Atk", 45.5f, "Crit Atk", 20, 5).ToJson(),
        "not an item",
        SlotInfo(1, "Botas", "Cactli", 1, 1, "Def", 3, "Vel", 0.5f, 2).ToJson(),
    });
    // Slots hold item ids, and -1 means nothing is worn. The boots' id 1 is also put in the ring
    // slot, so one item is listed as worn twice; the necklace's id 9 matches no entry and has to
    // be reported instead of hidden.
    store.set("datos", R"({"lenguaje":1,"monedas":12.5,"idArma":12,"idBotas":1,"idAnillo":1,"idCollar":9,)"
                       R"("idCasco":-1,"idPecho":-1,"idPants":-1,"idGuantes":-1,"idCollarXolot":-1,)"
                       R"("listInventario":)" + items + "}");
    Result r = run({"show"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The NAME column grows to fit the longest name, which is why "Cactli" is followed by so many
    // spaces here and "Macuahuitl" by so few in a new game.
    for (const char* line : {"  Coins        12.5\n", "  Language     Spanish\n",
                             "  Weapon       Tepoztopilli iztli (id 12)\n", "  Ring         Cactli (id 1)\n",
                             "  Necklace     id 9, not in the inventory\n", "Inventory: 2 items\n",
                             "  12  Arma   Tepoztopilli iztli      3     2  Atk 45.5, Crit Atk 20  weapon\n",
                             "   1  Botas  Cactli                  1     1  Def 3, Vel 0.5         boots, ring\n",
                             "  entry 1 is not an item and is skipped: not JSON"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\nin:\n" << r.out;
}

TEST_F(SaveCommand, ShowsTheStartingSwordOfANewGameOverAnOldIdCounter) {
    engine::World w;
    // An empty inventory with the counter already at 5: the game still hands out its starting
    // sword, but numbers it 5 instead of 0. The weapon slot has to follow that number, or show
    // would report an id that is not in the inventory.
    w.store().set("datos", R"({"contId":5,"listInventario":[]})");
    w.createObject("S").addComponent<gatefall::GuardarYCargar>();
    w.step(1 / 60.f);
    store.set("datos", *w.store().get("datos"));
    Result r = run({"show"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("  Weapon       Macuahuitl (id 5)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("   5  Arma  Macuahuitl      1     1  Atk 20, Crit Atk 15  weapon\n"), std::string::npos)
        << r.out;
}

TEST_F(SaveCommand, ShowSkipsItemTextsThatLackFields) {
    // Without equip keys every slot holds 0, as in a freshly made store object.
    store.set("datos", R"({"listInventario":["{}","{\"id\":0}"]})");
    Result r = run({"show"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Entry 1 does carry id 0, but it was skipped for its missing type, so it cannot fill the
    // weapon slot.
    EXPECT_NE(r.out.find("  Weapon       id 0, not in the inventory\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Inventory: empty"), std::string::npos) << r.out;
    // The fields are checked in order and the first one missing is named: {} stops at "id", while
    // {"id":0} gets past it and stops at "type".
    EXPECT_NE(r.out.find("  entry 0 is not an item and is skipped: \"id\" is missing"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  entry 1 is not an item and is skipped: \"type\" is missing"), std::string::npos) << r.out;
}

// As in the game, an id finds the last entry that has it; only that one is worn.
TEST_F(SaveCommand, ShowWithARepeatedIdWearsOnlyTheLastEntry) {
    // Id 3 appears twice with different names, and the boots between them show that the search
    // does not simply take the final entry of the list.
    const std::string items = entries({
        SlotInfo(3, "Arma", "first", 1, 1, "Atk", 1, "Crit Atk", 1, 0).ToJson(),
        SlotInfo(4, "Botas", "boots", 1, 1, "Def", 1, "Vel", 1, 0).ToJson(),
        SlotInfo(3, "Arma", "last", 1, 1, "Atk", 1, "Crit Atk", 1, 0).ToJson(),
    });
    store.set("datos", R"({"idArma":3,"idBotas":4,"idCasco":-1,"idPecho":-1,"idPants":-1,"idGuantes":-1,)"
                       R"("idAnillo":-1,"idCollar":-1,"idCollarXolot":-1,"listInventario":)" + items + "}");
    Result r = run({"show"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The row for "first" must end straight after its stats, with no slot name and no padding,
    // while "last" has the same id and is marked as the weapon.
    for (const char* line : {"  Weapon       last (id 3)\n", "  Boots        boots (id 4)\n",
                             "   3  Arma   first      1     1  Atk 1, Crit Atk 1\n",
                             "   4  Botas  boots      1     1  Def 1, Vel 1       boots\n",
                             "   3  Arma   last       1     1  Atk 1, Crit Atk 1  weapon\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\nin:\n" << r.out;
}

TEST_F(SaveCommand, ShowWithNothingOrSomethingUnreadable) {
    // Having no record is a normal state, reported on the standard output with status 0. Only a
    // record that exists and cannot be read is an error.
    Result empty = run({"show"});
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.out, "There is no saved game yet.\n");

    store.set("datos", R"({"monedas":"lots"})");
    Result bad = run({"show"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out, "") << "nothing of an unreadable record is shown";
    EXPECT_NE(bad.err.find("cannot be read: \"monedas\""), std::string::npos) << bad.err;
    EXPECT_EQ(lines(bad.err), 1u);
}

TEST_F(SaveCommand, ExportThenImportRoundTripsByteForByte) {
    // Not in the writer's own form: spacing, key order, unknown keys and accents stay as they are.
    const std::string text = "{ \"monedas\" : 7.250, \"extra\": [1, {\"a\": null}],\n  \"listInventario\": " +
                             entries({SlotInfo(0, "Arma", "Macuahuitl ñ \"x\"", 1, 1, "Atk", 20, "Crit Atk", 15, 0).ToJson()}) +
                             "}\n";
    store.set("datos", text);
    Result toStdout = run({"export"});
    EXPECT_EQ(toStdout.status, 0);
    EXPECT_EQ(toStdout.out, text);

    const fs::path file = dir / "save.json";
    // Export meets an existing file here, so the comparison below also proves that nothing of the
    // old content survives.
    write("save.json", "an older, longer file that must be fully replaced ....................................");
    Result exported = run({"export", file.string()});
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(readFile(file), text);
    // The folder holds save.json and nothing else; a temporary file left behind would make this 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no temporary file is left";

    engine::MemoryStore other;
    Result imported = run({"import", file.string()}, &other);
    EXPECT_EQ(imported.status, 0) << imported.err;
    // The second store starts empty, so a match can only come from the imported file and not from
    // the record that was exported.
    EXPECT_EQ(other.get("datos"), text);
    EXPECT_EQ(other.keys(), std::vector<std::string>{"datos"}) << "nothing was there to back up";
    EXPECT_NE(imported.out.find("no saved game before"), std::string::npos);
}

TEST_F(SaveCommand, ImportKeepsTheRecordItReplaces) {
    // Neither old text is a readable record, yet both must survive: import keeps what it replaces
    // without needing to understand it. Number 1 is taken, so the backup goes to datos.backup.2
    // and the older one is not overwritten.
    store.set("datos", "old record");
    store.set("datos.backup.1", "older record");
    const std::string file = write("in.json", newGame());
    Result r = run({"import", file});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(store.get("datos"), newGame());
    EXPECT_EQ(store.get("datos.backup.1"), "older record");
    EXPECT_EQ(store.get("datos.backup.2"), "old record");
    EXPECT_NE(r.out.find("datos.backup.2"), std::string::npos) << r.out;
}

// A refused import must leave the current record alone and must not create a backup key either,
// since nothing was replaced.
TEST_F(SaveCommand, ImportRefusesWhatIsNotASavedGameAndChangesNothing) {
    // Each pair is the text of a file and a fragment the error has to contain. The cases go from
    // broken JSON, through a wrong top-level type and wrong field types, to entries that fail as
    // items, where the message must give the entry's index.
    const std::pair<std::string, std::string> cases[] = {
        {"", "not JSON"},
        {"{\"mapas\": 1,", "not JSON"},
        {"[1, 2]", "must be a JSON object"},
        {R"({"mapas":"x"})", "\"mapas\""},
        {R"({"vidas":1.5})", "\"vidas\""},
        {R"({"listInventario":[3]})", "\"listInventario\"[0]"},
        {R"({"listInventario":["not an item"]})", "\"listInventario\"[0] is not an item text"},
        {R"({"listInventario":["{\"lvl\":\"one\"}"]})", "\"lvl\""},
        {"{}", "\"listInventario\" is missing"},
        {R"({"monedas":5})", "\"listInventario\" is missing"},
        {R"({"listInventario":["{}"]})", "\"listInventario\"[0] is not an item text: \"id\" is missing"},
        {R"({"listInventario":["{\"id\":0}"]})", "\"type\" is missing"},
    };
    // Not a valid record itself, which does not matter: the checks only need a value that would
    // visibly change.
    store.set("datos", "current");
    for (auto& [text, fragment] : cases) {
        SCOPED_TRACE(text);
        Result r = run({"import", write("bad.json", text)});
        EXPECT_EQ(r.status, 2);
        // Together with the two checks below, this asks for a single line that names both the
        // fault and the file, so a player can tell what to correct.
        EXPECT_EQ(lines(r.err), 1u) << r.err;
        EXPECT_NE(r.err.find(fragment), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("bad.json"), std::string::npos) << r.err;
        EXPECT_EQ(store.get("datos"), "current");
        EXPECT_EQ(store.keys(), std::vector<std::string>{"datos"});
    }
}

TEST_F(SaveCommand, FilesThatCannotBeReadOrWrittenAreNamed) {
    store.set("datos", "current");
    const std::string missing = (dir / "missing.json").string();
    Result in = run({"import", missing});
    EXPECT_EQ(in.status, 2);
    EXPECT_NE(in.err.find(missing), std::string::npos) << in.err;
    // A folder exists and can even be opened on this platform, so it needs a refusal of its own
    // and not just the one for a missing file.
    Result folder = run({"import", dir.string()});
    EXPECT_EQ(folder.status, 2);
    EXPECT_NE(folder.err.find(dir.string()), std::string::npos) << folder.err;
    EXPECT_EQ(store.keys(), std::vector<std::string>{"datos"});

    // Export does not create missing parent folders; it fails and gives the full path.
    const std::string nowhere = (dir / "no" / "such" / "dir" / "out.json").string();
    Result out = run({"export", nowhere});
    EXPECT_EQ(out.status, 2);
    EXPECT_NE(out.err.find(nowhere), std::string::npos) << out.err;
    engine::MemoryStore empty;
    // Status 1 and not 2, because the arguments are correct and it is the store that has nothing
    // to export.
    Result none = run({"export"}, &empty);
    EXPECT_EQ(none.status, 1);
}

// A file far larger than any saved game is refused before it is read, and a device or a
// pipe that never ends is read only up to that size: nothing fills the memory.
TEST_F(SaveCommand, ImportRefusesAFileLargerThanASavedGameCanBeWithoutReadingIt) {
    store.set("datos", "current");
    const fs::path huge = dir / "huge.json";
    testsupport::writeFile(huge, "{");
    fs::resize_file(huge, std::uintmax_t{1} << 30);  // sparse: no disk is used
    const fs::path justOver = dir / "over.json";
    testsupport::writeFile(justOver, "");
    // One byte over the limit, the smallest size that must be refused. The size in the message is
    // rounded, so it reads 64 MiB just like the limit it exceeds.
    fs::resize_file(justOver, gatefall::kMaximoDatos + 1);
    struct Case {
        std::string file;
        std::string says;
    };
    // The first two files have a size that can be known beforehand, so the message states it. A
    // device such as /dev/zero reports no useful length, so the excess is only noticed while
    // reading and the wording differs.
    const Case cases[] = {
        {huge.string(), "is 1 GiB, larger than a saved game can be (at most 64 MiB)"},
        {justOver.string(), "is 64 MiB, larger than a saved game can be (at most 64 MiB)"},
        {"/dev/zero", "'/dev/zero' gives more than a saved game can be (at most 64 MiB)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Result r = run({"import", c.file});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(lines(r.err), 1u) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(store.keys(), std::vector<std::string>{"datos"});
        EXPECT_EQ(store.get("datos"), "current");
    }
    // ValidarDatos returns nothing when the text is accepted, so any value here is a refusal. The
    // size limit thus also holds for callers that never go through a file.
    EXPECT_NE(gatefall::ValidarDatos(std::string(gatefall::kMaximoDatos + 1, ' ')), std::nullopt)
        << "a text handed over whole is held to the same size";
}

// Temporary files left by exports that were killed midway are removed by the next
// export, however many there are; one a running export still holds, or one made a
// moment ago, is left alone.
TEST_F(SaveCommand, ExportRemovesTheTemporaryFilesKilledExportsLeftAndIsNotStoppedByThem) {
    store.set("datos", "current");
    const fs::path out = dir / "out.json";
    // One file in the folder before the export: how old it is made to look, whether a lock is held
    // on it, and whether the export is expected to delete it.
    struct Leftover {
        std::string name;
        int ageSeconds;
        bool held;
        bool removed;
    };
    std::vector<Leftover> leftovers;
    // A hundred numbered names, all an hour old, so an export that gave up after trying a limited
    // run of taken names would fail here.
    for (int n = 0; n < 100; ++n) leftovers.push_back({".out.json.tmp" + std::to_string(n), 3600, false, true});
    // Sixty seconds is already old enough to be removed, while the fresh file below, with age 0,
    // is not. The held one is old but locked, and the last one belongs to an export to another
    // file name, so both must stay.
    leftovers.push_back({".out.json.tmp-4242-abc", 60, false, true});
    leftovers.push_back({".out.json.tmp-held", 3600, true, false});
    leftovers.push_back({".out.json.tmp-fresh", 0, false, false});
    leftovers.push_back({".other.json.tmp0", 3600, false, false});
    std::vector<int> held;
    for (const Leftover& l : leftovers) {
        const fs::path p = dir / l.name;
        testsupport::writeFile(p, "half a save");
        const auto then = fs::file_time_type::clock::now() - std::chrono::seconds(l.ageSeconds);
        // Set after the file is written, because writing would move the time back to now.
        fs::last_write_time(p, then);
        if (l.held) {
            // A flock lock belongs to the open descriptor and not to the process. The export opens
            // the file for itself and so meets this lock as if another process held it, which lets
            // one process play both parts.
            held.push_back(::open(p.c_str(), O_RDONLY | O_CLOEXEC));
            ASSERT_EQ(0, ::flock(held.back(), LOCK_EX));
        }
    }
    Result r = run({"export", out.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(out), "current");
    // The held descriptors are closed only after this check and the export; closing one earlier
    // would release its lock and make that file look abandoned.
    for (const Leftover& l : leftovers) EXPECT_EQ(!l.removed, fs::exists(dir / l.name)) << l.name;
    for (int fd : held) ::close(fd);
}

// Without --yes nothing is deleted and the message names the missing flag. With it the backups go
// too, not just the current record.
TEST_F(SaveCommand, ResetOnlyWithConfirmation) {
    store.set("datos", "x");
    store.set("datos.backup.1", "y");
    Result refused = run({"reset"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(lines(refused.err), 1u);
    EXPECT_NE(refused.err.find("--yes"), std::string::npos);
    EXPECT_EQ(store.keys().size(), 2u);

    Result done = run({"reset", "--yes"});
    EXPECT_EQ(done.status, 0);
    EXPECT_TRUE(store.keys().empty());
}

TEST_F(SaveCommand, CommandLineMistakesGetOneLineAndStatusTwo) {
    // Covers no command at all, an unknown one, too many arguments, a missing file name and a
    // wrong flag. The last case does contain --yes, but the extra word makes the whole line
    // invalid, so even there nothing may be deleted.
    const std::vector<std::vector<std::string>> cases = {
        {},           {"frobnicate"},     {"show", "x"},        {"import"},
        {"import", "a", "b"}, {"export", "a", "b"}, {"reset", "--no"}, {"reset", "--yes", "now"},
    };
    store.set("datos", "x");
    for (auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        Result r = run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(lines(r.err), 1u) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(store.keys(), std::vector<std::string>{"datos"});
    }
}

TEST_F(SaveCommand, StoreFailuresExitWithOne) {
    // Each operation overridden here throws, so whichever one a command calls first, the error has
    // to be caught and turned into a message instead of escaping from runSaveCommand.
    class Broken final : public engine::KeyValueStore {
    public:
        std::optional<std::string> get(std::string_view) override { throw engine::StoreError("disk on fire"); }
        void set(std::string_view, std::string_view) override { throw engine::StoreError("disk on fire"); }
        bool has(std::string_view) override { throw engine::StoreError("disk on fire"); }
        void remove(std::string_view) override { throw engine::StoreError("disk on fire"); }
        void removeAll() override { throw engine::StoreError("disk on fire"); }
        std::vector<std::string> keys() override { throw engine::StoreError("disk on fire"); }
    } broken;
    // Import needs a file that passes its checks; a bad one would end with status 2 and the
    // failing store would not be what is tested.
    const std::string file = write("ok.json", R"({"listInventario":[]})");
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"show"}, {"export"}, {"import", file}, {"reset", "--yes"}}) {
        SCOPED_TRACE(args[0]);
        Result r = run(args, &broken);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("disk on fire"), std::string::npos) << r.err;
    }
}

// ---------------------------------------------------------------------------
// Where an export goes

bool isKind(const fs::path& p, mode_t kind) {
    // Uses lstat, which does not follow links, so a link to a device counts as a link and not as a
    // device. A path that does not exist gives false for any kind.
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == kind;
}

// A device node of our own, so the system's own are never at stake. Null if the
// system does not let us make one.
std::optional<fs::path> device(const fs::path& at, unsigned minor) {
    // On Linux, major number 1 is the group of memory devices that null and full belong to, and
    // the minor number picks one of them. Creating nodes usually needs special rights, so the
    // caller skips its test when this gives nothing.
    if (::mknod(at.c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0) return std::nullopt;
    return at;
}

// Renaming over a device replaced it with a regular file, and its write error was
// never seen; a device is written through, and a failed write is a failure.
TEST_F(SaveCommand, ExportWritesThroughADeviceAndReportsItsWriteError) {
    store.set("datos", newGame());
    const std::optional<fs::path> full = device(dir / "full", 7);  // like /dev/full
    const std::optional<fs::path> null = device(dir / "null", 3);  // like /dev/null
    if (!full || !null) GTEST_SKIP() << "cannot make device nodes here: " << std::strerror(errno);

    Result failed = run({"export", full->string()});
    // A write to this device always fails with "no space left". The check for the strerror text
    // proves that the system's own reason reaches the user along with the path.
    EXPECT_EQ(failed.status, 2);
    EXPECT_EQ(failed.out, "");
    EXPECT_EQ(lines(failed.err), 1u) << failed.err;
    EXPECT_NE(failed.err.find(full->string()), std::string::npos) << failed.err;
    EXPECT_NE(failed.err.find(std::strerror(ENOSPC)), std::string::npos) << failed.err;
    EXPECT_TRUE(isKind(*full, S_IFCHR)) << "the device is still a device";

    Result written = run({"export", null->string()});
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_TRUE(isKind(*null, S_IFCHR));
    // A link to a device (as /dev/stdout is) is written through too, and stays a link.
    fs::create_symlink(*null, dir / "to-null");
    Result linked = run({"export", (dir / "to-null").string()});
    EXPECT_EQ(linked.status, 0) << linked.err;
    EXPECT_TRUE(isKind(dir / "to-null", S_IFLNK));
    EXPECT_TRUE(isKind(*null, S_IFCHR));
    // The three entries are full, null and to-null.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3) << "no temporary file is left";
}

TEST_F(SaveCommand, ExportIntoAPipeOrThroughALinkLeavesThemInPlace) {
    const std::string text = newGame();
    store.set("datos", text);

    // A pipe cannot be replaced by a renamed file without cutting off its reader, so the text has
    // to be written into it directly.
    const fs::path pipe = dir / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0) << std::strerror(errno);
    // The reading end, open before the export so the export does not wait for a reader;
    // the text is far smaller than a pipe holds.
    const int reading = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reading, 0) << std::strerror(errno);
    Result piped = run({"export", pipe.string()});
    std::string received;
    char buffer[4096];
    // The export has finished and closed its end by now, so read returns 0 once the buffered text
    // is used up and the loop stops. Had a writer still been open, the non-blocking read would
    // fail and end the loop as well.
    for (ssize_t n; (n = ::read(reading, buffer, sizeof buffer)) > 0;) received.append(buffer, static_cast<std::size_t>(n));
    ::close(reading);
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(received, text);
    EXPECT_TRUE(isKind(pipe, S_IFIFO));

    // A link to a file: the file is replaced whole, the link stays as it was.
    write("target.json", "an older export that the new one replaces whole, however long it was .....");
    // Readable by the owner alone, which is narrower than what a newly created file usually gets,
    // so the check further down can tell kept permissions from default ones.
    fs::permissions(dir / "target.json", fs::perms::owner_read | fs::perms::owner_write);
    // The target is a relative name, which counts from the link's own folder. Resolving it against
    // the working directory would put the export somewhere else.
    fs::create_symlink("target.json", dir / "latest.json");
    Result linked = run({"export", (dir / "latest.json").string()});
    EXPECT_EQ(linked.status, 0) << linked.err;
    EXPECT_TRUE(isKind(dir / "latest.json", S_IFLNK));
    EXPECT_EQ(fs::read_symlink(dir / "latest.json"), "target.json");
    EXPECT_EQ(readFile(dir / "target.json"), text);
    EXPECT_EQ(fs::status(dir / "target.json").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write)
        << "a replaced file keeps who may read it";

    // What is neither written through nor replaced is refused and left alone.
    fs::create_symlink("nowhere.json", dir / "dangling");
    // The link points to a file that does not exist. Export must neither create that file nor put
    // a regular file in the link's place.
    fs::create_directory(dir / "folder");
    for (const char* name : {"dangling", "folder"}) {
        SCOPED_TRACE(name);
        Result refused = run({"export", (dir / name).string()});
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(lines(refused.err), 1u) << refused.err;
        EXPECT_NE(refused.err.find((dir / name).string()), std::string::npos) << refused.err;
    }
    EXPECT_TRUE(isKind(dir / "dangling", S_IFLNK));
    EXPECT_FALSE(fs::exists(dir / "nowhere.json"));
    EXPECT_TRUE(fs::is_empty(dir / "folder"));
    // The five entries are pipe, target.json, latest.json, dangling and folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 5) << "no temporary file is left";
}

TEST_F(SaveCommand, ExportToAStandardOutputThatFailsIsAFailure) {
    // Has no buffer, so each character written goes to overflow, and its end-of-file result puts
    // the stream into a failed state, as a full disk or closed output would.
    struct Full : std::streambuf {
        int overflow(int) override { return traits_type::eof(); }
    } full;
    std::ostream out(&full);
    std::ostringstream err;
    store.set("datos", newGame());
    // Called directly because run() always supplies string streams, which do not fail. The status
    // is 2, the same as for a file that cannot be written.
    EXPECT_EQ(gatefall::cli::runSaveCommand({"export"}, store, out, err), 2);
    EXPECT_EQ(lines(err.str()), 1u) << err.str();
    EXPECT_NE(err.str().find("standard output"), std::string::npos) << err.str();
}

// ---------------------------------------------------------------------------
// Nothing is reported done before it is on the disk

// Holds writes back until flush(), as the store on disk does, and can fail them there.
class QueuedStore final : public engine::KeyValueStore {
public:
    // Searches from the newest change back, so the latest one wins. After a set and then a remove
    // of the same key the result is empty, even if disk still has a value, because a queued
    // removal is stored as an empty value.
    std::optional<std::string> get(std::string_view key) override {
        for (auto it = queue_.rbegin(); it != queue_.rend(); ++it)
            if (it->first == key) return it->second;
        return disk.get(key);
    }
    void set(std::string_view key, std::string_view value) override {
        queue_.emplace_back(std::string(key), std::string(value));
    }
    bool has(std::string_view key) override { return get(key).has_value(); }
    void remove(std::string_view key) override { queue_.emplace_back(std::string(key), std::nullopt); }
    // Flushes first so that earlier queued writes cannot reappear after the clearing. In failing
    // mode this throws and disk keeps its content; keys() below behaves the same way.
    void removeAll() override {
        flush();
        disk.removeAll();
    }
    std::vector<std::string> keys() override {
        flush();
        return disk.keys();
    }
    void flush() override {
        // The queue is emptied before the failure is raised, so failed writes are dropped and a
        // later flush does not bring them back. The test for a new game needs this to see what was
        // queued after the failure.
        auto queue = std::move(queue_);
        queue_.clear();
        if (failing) throw engine::StoreError("save store: cannot write: database or disk is full");
        // Applied oldest first, so when a key was changed twice the later change is the one that
        // stays.
        for (auto& [key, value] : queue) {
            if (value) disk.set(key, *value);
            else disk.remove(key);
        }
    }

    engine::MemoryStore disk;  // what has been committed
    bool failing = false;

private:
    // Changes in the order they were made; an empty value means the key is to be removed.
    std::vector<std::pair<std::string, std::optional<std::string>>> queue_;
};

TEST_F(SaveCommand, ImportSaysItIsDoneOnlyOnceItIsOnTheDisk) {
    QueuedStore queued;
    queued.disk.set("datos", "old record");
    queued.disk.set("datos.backup.1", "older record");
    // Import can queue its backup and the new record without trouble; the error only appears at
    // the flush. A success line printed before that point would show up in failed.out.
    queued.failing = true;
    Result failed = run({"import", write("in.json", newGame())}, &queued);
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out, "") << "no success line before a failure";
    EXPECT_NE(failed.err.find("disk is full"), std::string::npos) << failed.err;
    EXPECT_EQ(queued.disk.get("datos"), "old record");
    // Still just the two keys from the start, so not even the backup was written.
    EXPECT_EQ(queued.disk.keys().size(), 2u);

    queued.failing = false;
    // The file written for the failed attempt is used again, since a failed import leaves its
    // source in place.
    Result done = run({"import", dir / "in.json"}, &queued);
    EXPECT_EQ(done.status, 0) << done.err;
    EXPECT_NE(done.out.find("kept under datos.backup.2"), std::string::npos) << done.out;
    EXPECT_EQ(queued.disk.get("datos.backup.2"), "old record") << "committed by the time the line is printed";
    EXPECT_EQ(queued.disk.get("datos"), newGame());
}

// The same through the command line, with the database held by another process.
TEST_F(SaveCommand, ImportIntoALockedStoreFailsWithoutASuccessLine) {
    const fs::path data = dir / "data";
    {
        // The inner scope closes this store before another connection takes the lock, so the
        // record is already in the file by then.
        engine::SqliteStore first(data / "save.db");
        first.set("datos", "old record");
    }
    const std::string file = write("in.json", newGame());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((data / "save.db").c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once without changing anything. SQLite keeps
    // connections apart by lock even within one process, so this one acts as the other program.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::ostringstream out, err;
    const int status = gatefall::cli::run({"save", "import", file, "--data-dir", data.string()}, out, err);
    // Ends the transaction before the file is opened again below, so the checks do not run into
    // the same lock.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("locked"), std::string::npos) << err.str();
    engine::SqliteStore after(data / "save.db");
    EXPECT_EQ(after.get("datos"), "old record");
    EXPECT_EQ(after.keys(), std::vector<std::string>{"datos"});
}

// A new game over a record that cannot be read promises a copy of it in the log; the
// copy must be on the disk by then, and no new game goes over a record without it.
TEST_F(SaveCommand, ANewGameReportsItsBackupOnlyOnceItIsOnTheDisk) {
    for (bool failing : {true, false}) {
        SCOPED_TRACE(failing);
        // The world takes ownership, while the reference keeps access to the same object. It may
        // only be used as long as w is alive, which is the rest of this loop round.
        auto owned = std::make_unique<QueuedStore>();
        QueuedStore& queued = *owned;
        queued.disk.set("datos", "{corrupt");
        queued.failing = failing;
        engine::World w;
        w.setStore(std::move(owned));
        engine::LogCapture log;
        w.createObject("S").addComponent<gatefall::GuardarYCargar>();
        if (failing) {
            EXPECT_THROW(w.step(1 / 60.f), engine::StoreError);
            EXPECT_FALSE(log.contains("kept under")) << "no word of a backup that was never written";
            // With writing possible again, a flush would carry over anything queued after the
            // exception. The record staying "{corrupt" proves that the game stopped instead of
            // going on to save a new one.
            queued.failing = false;
            queued.flush();  // whatever the game queued after the failure
            EXPECT_EQ(queued.disk.get("datos"), "{corrupt") << "no new game over the record";
            EXPECT_FALSE(queued.disk.has("datos.backup.1"));
        } else {
            std::optional<std::string> backupWhenWarned;
            // Runs at the moment the line is logged and looks at disk directly, because get()
            // would also find a backup that is only queued. If the warning never comes, the value
            // stays empty and the check below fails for that reason too.
            engine::LogSinkScope watch([&](engine::LogLevel, std::string_view line) {
                if (line.find("kept under datos.backup.1") != std::string_view::npos)
                    backupWhenWarned = queued.disk.get("datos.backup.1");
            });
            w.step(1 / 60.f);
            EXPECT_EQ(backupWhenWarned, "{corrupt") << "on the disk when the warning is written";
        }
    }
}

// ---------------------------------------------------------------------------
// A save file whose index is damaged, through the command line

TEST_F(SaveCommand, ADamagedSaveFileIsMendedAndThePlayerTold) {
    std::string record = newGame();
    // The text "monedas":100 is 13 characters long: 9 for the quoted name, 1 for the colon and 3
    // for the number. A coin count of 4321 cannot be mistaken for the 100 of a new game, so it
    // shows whether the old record was recovered.
    record.replace(record.find("\"monedas\":100"), 13, "\"monedas\":4321");
    const fs::path data = dir / "data";
    fs::create_directories(data);
    gatefall_test::writeDamagedDatabase(data / "save.db", gatefall_test::damagedFixtureRows(record),
                                        gatefall_test::IndexDamage::RootLooksEmpty);

    engine::LogCapture log;
    std::ostringstream out, err;
    EXPECT_EQ(gatefall::cli::run({"save", "show", "--data-dir", data.string()}, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("Coins        4321"), std::string::npos) << out.str();
    EXPECT_EQ(lines(err.str()), 1u) << err.str();
    // The player has to learn which file was damaged, that the saved game was affected, and the
    // name under which the damaged file is kept.
    for (const std::string& fragment : {(data / "save.db").string() + " was damaged", std::string("the saved game among them"),
                                       (data / "save.db.damaged.1").string()})
        EXPECT_NE(err.str().find(fragment), std::string::npos) << fragment << "\nin: " << err.str();
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 1u);

    // Mended, the file plays on with the record it had: no new game, no backup.
    std::ostringstream playOut, playErr;
    ASSERT_EQ(gatefall::cli::run({"play", "--headless", "--frames", "2", "--data-dir", data.string()}, playOut, playErr),
              0)
        << playErr.str();
    // The show command has already mended the file, so play finds nothing wrong and has nothing to
    // report.
    EXPECT_EQ(playErr.str(), "") << "told once";
    engine::SqliteStore after(data / "save.db");
    EXPECT_EQ(after.get("datos"), record);
    EXPECT_FALSE(after.has("datos.backup.1"));
}

// While a game runs (it holds the folder's lock), a reader may not rewrite the file under
// it: show refuses the damaged file and leaves it as it is, for the next start to mend.
TEST_F(SaveCommand, AReaderLeavesADamagedFileAloneWhileAGameRuns) {
    const fs::path data = dir / "data";
    fs::create_directories(data);
    gatefall_test::writeDamagedDatabase(data / "save.db", gatefall_test::damagedFixtureRows(newGame()),
                                        gatefall_test::IndexDamage::RootLooksEmpty);
    // The exact bytes, so that even a small rewrite of the file by the reader would be noticed.
    const std::string before = testsupport::readFile(data / "save.db");
    {
        // Held until the end of this block. The same show command then runs again without the
        // lock, so the lock is the only difference between the refusal and the repair.
        gatefall::cli::SaveLock game(data);
        engine::LogCapture log;
        std::ostringstream out, err;
        EXPECT_EQ(gatefall::cli::run({"save", "show", "--data-dir", data.string()}, out, err), 1);
        EXPECT_EQ(lines(err.str()), 1u) << err.str();
        EXPECT_NE(err.str().find("damaged"), std::string::npos) << err.str();
        EXPECT_EQ(testsupport::readFile(data / "save.db"), before);
        EXPECT_FALSE(fs::exists(data / "save.db.damaged.1"));
    }
    std::ostringstream out, err;
    EXPECT_EQ(gatefall::cli::run({"save", "show", "--data-dir", data.string()}, out, err), 0) << err.str();
    // The kept copy appears only now, which proves the repair was done by this second run.
    EXPECT_TRUE(fs::exists(data / "save.db.damaged.1"));
}

// The same damage found by play: it tells the player and plays the record it had.
TEST_F(SaveCommand, PlayOnADamagedSaveFileKeepsTheRecord) {
    // Same edited coin count as in the show test, but here play is the first command to meet the
    // damage and must do the mending itself.
    std::string record = newGame();
    record.replace(record.find("\"monedas\":100"), 13, "\"monedas\":4321");
    const fs::path data = dir / "data";
    fs::create_directories(data);
    gatefall_test::writeDamagedDatabase(data / "save.db", gatefall_test::damagedFixtureRows(record),
                                        gatefall_test::IndexDamage::RootLooksEmpty);
    engine::LogCapture log;
    std::ostringstream out, err;
    ASSERT_EQ(gatefall::cli::run({"play", "--headless", "--frames", "2", "--data-dir", data.string()}, out, err), 0)
        << err.str();
    EXPECT_EQ(lines(err.str()), 1u) << err.str();
    EXPECT_NE(err.str().find("was damaged"), std::string::npos) << err.str();
    engine::SqliteStore after(data / "save.db");
    // Two frames of play must leave the record exactly as it was; a new game would have put 100
    // coins here.
    EXPECT_EQ(after.get("datos"), record) << "no new game over the record";
    EXPECT_FALSE(after.has("datos.backup.1"));
}

}  // namespace
