#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "app/save_command.hpp"
#include "engine/core/json.hpp"
#include "engine/storage/kv_store.hpp"
#include "engine/scene/world.hpp"
#include "game/saved/guardar_y_cargar.hpp"
#include "game/saved/slot_info.hpp"

namespace fs = std::filesystem;
using gatefall::SlotInfo;

namespace {

struct Result {
    int status;
    std::string out;
    std::string err;
};

class SaveCommand : public ::testing::Test {
protected:
    SaveCommand() : dir(fs::temp_directory_path() / ("gatefall-save-cmd-" + std::to_string(std::random_device{}()))) {
        fs::create_directories(dir);
    }
    ~SaveCommand() override { fs::remove_all(dir); }

    Result run(std::vector<std::string> args, engine::KeyValueStore* in = nullptr) {
        std::ostringstream out, err;
        int status = gatefall::cli::runSaveCommand(args, in ? *in : store, out, err);
        return {status, out.str(), err.str()};
    }
    std::string write(const std::string& name, const std::string& text) {
        fs::path p = dir / name;
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The record a first start leaves behind, made by the game itself.
    std::string newGame() {
        engine::World w;
        w.createObject("S").addComponent<gatefall::GuardarYCargar>();
        w.step(1 / 60.f);
        return *w.store().get("datos");
    }
    static std::string entries(const std::vector<std::string>& items) {
        std::string out = "[";
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i) out += ',';
            engine::json::writeString(out, items[i]);
        }
        return out + "]";
    }
    static std::size_t lines(const std::string& s) { return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n')); }

    fs::path dir;
    engine::MemoryStore store;
};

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
    const std::string items = entries({
        SlotInfo(12, "Arma", "Tepoztopilli iztli", 3, 2, "Atk", 45.5f, "Crit Atk", 20, 5).ToJson(),
        "not an item",
        SlotInfo(1, "Botas", "Cactli", 1, 1, "Def", 3, "Vel", 0.5f, 2).ToJson(),
    });
    store.set("datos", R"({"lenguaje":1,"monedas":12.5,"idArma":12,"idBotas":1,"idAnillo":1,"idCollar":9,)"
                       R"("idCasco":-1,"idPecho":-1,"idPants":-1,"idGuantes":-1,"idCollarXolot":-1,)"
                       R"("listInventario":)" + items + "}");
    Result r = run({"show"});
    EXPECT_EQ(r.status, 0) << r.err;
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
    EXPECT_NE(r.out.find("  Weapon       id 0, not in the inventory\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Inventory: empty"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  entry 0 is not an item and is skipped: \"id\" is missing"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  entry 1 is not an item and is skipped: \"type\" is missing"), std::string::npos) << r.out;
}

// As in the game, an id finds the last entry that has it; only that one is worn.
TEST_F(SaveCommand, ShowWithARepeatedIdWearsOnlyTheLastEntry) {
    const std::string items = entries({
        SlotInfo(3, "Arma", "first", 1, 1, "Atk", 1, "Crit Atk", 1, 0).ToJson(),
        SlotInfo(4, "Botas", "boots", 1, 1, "Def", 1, "Vel", 1, 0).ToJson(),
        SlotInfo(3, "Arma", "last", 1, 1, "Atk", 1, "Crit Atk", 1, 0).ToJson(),
    });
    store.set("datos", R"({"idArma":3,"idBotas":4,"idCasco":-1,"idPecho":-1,"idPants":-1,"idGuantes":-1,)"
                       R"("idAnillo":-1,"idCollar":-1,"idCollarXolot":-1,"listInventario":)" + items + "}");
    Result r = run({"show"});
    EXPECT_EQ(r.status, 0) << r.err;
    for (const char* line : {"  Weapon       last (id 3)\n", "  Boots        boots (id 4)\n",
                             "   3  Arma   first      1     1  Atk 1, Crit Atk 1\n",
                             "   4  Botas  boots      1     1  Def 1, Vel 1       boots\n",
                             "   3  Arma   last       1     1  Atk 1, Crit Atk 1  weapon\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\nin:\n" << r.out;
}

TEST_F(SaveCommand, ShowWithNothingOrSomethingUnreadable) {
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
    write("save.json", "an older, longer file that must be fully replaced ....................................");
    Result exported = run({"export", file.string()});
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(read(file), text);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no temporary file is left";

    engine::MemoryStore other;
    Result imported = run({"import", file.string()}, &other);
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(other.get("datos"), text);
    EXPECT_EQ(other.keys(), std::vector<std::string>{"datos"}) << "nothing was there to back up";
    EXPECT_NE(imported.out.find("no saved game before"), std::string::npos);
}

TEST_F(SaveCommand, ImportKeepsTheRecordItReplaces) {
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

TEST_F(SaveCommand, ImportRefusesWhatIsNotASavedGameAndChangesNothing) {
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
    store.set("datos", "current");
    for (auto& [text, fragment] : cases) {
        SCOPED_TRACE(text);
        Result r = run({"import", write("bad.json", text)});
        EXPECT_EQ(r.status, 2);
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
    Result folder = run({"import", dir.string()});
    EXPECT_EQ(folder.status, 2);
    EXPECT_NE(folder.err.find(dir.string()), std::string::npos) << folder.err;
    EXPECT_EQ(store.keys(), std::vector<std::string>{"datos"});

    const std::string nowhere = (dir / "no" / "such" / "dir" / "out.json").string();
    Result out = run({"export", nowhere});
    EXPECT_EQ(out.status, 2);
    EXPECT_NE(out.err.find(nowhere), std::string::npos) << out.err;
    engine::MemoryStore empty;
    Result none = run({"export"}, &empty);
    EXPECT_EQ(none.status, 1);
}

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
    class Broken final : public engine::KeyValueStore {
    public:
        std::optional<std::string> get(std::string_view) override { throw engine::StoreError("disk on fire"); }
        void set(std::string_view, std::string_view) override { throw engine::StoreError("disk on fire"); }
        bool has(std::string_view) override { throw engine::StoreError("disk on fire"); }
        void remove(std::string_view) override { throw engine::StoreError("disk on fire"); }
        void removeAll() override { throw engine::StoreError("disk on fire"); }
        std::vector<std::string> keys() override { throw engine::StoreError("disk on fire"); }
    } broken;
    const std::string file = write("ok.json", R"({"listInventario":[]})");
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"show"}, {"export"}, {"import", file}, {"reset", "--yes"}}) {
        SCOPED_TRACE(args[0]);
        Result r = run(args, &broken);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("disk on fire"), std::string::npos) << r.err;
    }
}

}  // namespace
