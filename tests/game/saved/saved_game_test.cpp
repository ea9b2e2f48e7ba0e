/*
 * Checks how GuardarYCargar keeps the player's progress as one JSON text under the key datos: what
 * it writes, when it writes, and what it does with texts it cannot read. Adding the component
 * loads the stored text, and the first frame then decides whether a new game is needed, so a test
 * plants its record before creating the object and steps once afterwards. Most tests run on a
 * store in memory that counts reads and writes, and load another scene over the same store to play
 * the part of a restart. The last group calls the text functions directly, without a world.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>

#include "engine/core/json.hpp"
#include "engine/storage/kv_store.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "game/saved/guardar_y_cargar.hpp"
#include "game/saved/record_text.hpp"
#include "game/saved/slot_info.hpp"
#include "tests/support/files.hpp"
#include "tests/support/scenes.hpp"

using gatefall::GuardarYCargar;
using G = gatefall::GuardarYCargar;
using gatefall::SlotInfo;
namespace json = engine::json;
namespace fs = std::filesystem;

namespace {

// Compared byte for byte, so the order of keys counts. Inventory entries are JSON texts stored as
// strings, hence the escaped quotes. The sword has id 0, idArma 0 wears it, contId 1 is the next
// id to give out, and -1 marks an empty slot.
const std::string kGolden =
    R"({"lenguajeDefault":false,"lenguaje":-1,"mapas":1,"pocionHP":2,"vidas":2,"monedas":100,"lastAdTime":"",)"
    R"("idCasco":-1,"idPecho":-1,"idPants":-1,"idGuantes":-1,"idBotas":-1,"idAnillo":-1,"idCollar":-1,"idArma":0,)"
    R"("idCollarXolot":-1,"contId":1,"listInventario":["{\"id\":0,\"type\":\"Arma\",\"nombre\":\"Macuahuitl\",)"
    R"(\"lvl\":1,\"tier\":1,\"stat1Name\":\"Atk\",\"stat1\":20,\"stat2Name\":\"Crit Atk\",\"stat2\":15,)"
    R"(\"icon\":0,\"empty\":false}"],"iconEspada":0})";

// Lets a test see whether an operation wrote the record, and how often it was read.
class CountingStore final : public engine::KeyValueStore {
public:
    // Tests plant and inspect texts through this member, which leaves the two counters alone.
    engine::MemoryStore inner;
    int sets = 0;
    int gets = 0;

    std::optional<std::string> get(std::string_view key) override {
        ++gets;
        return inner.get(key);
    }
    void set(std::string_view key, std::string_view value) override {
        ++sets;
        inner.set(key, value);
    }
    // This and the calls below pass through uncounted, so gets counts reads of a text and sets
    // counts writes, nothing else.
    bool has(std::string_view key) override { return inner.has(key); }
    void remove(std::string_view key) override { inner.remove(key); }
    void removeAll() override { inner.removeAll(); }
    std::vector<std::string> keys() override { return inner.keys(); }
};

std::string item(int id, const std::string& nombre = "Tlahuitolli", int lvl = 1) {
    return SlotInfo(id, "Arma", nombre, lvl, 2, "Atk", 30, "Crit Atk", 10, 1).ToJson();
}

// Writes each item as a JSON string inside the record, so its quotes are escaped once more, as in
// the real format. extra goes in raw ahead of the list and must not be empty, because a comma
// follows it. Keys not named there are absent from the text.
std::string record(const std::vector<std::string>& items, const std::string& extra = "\"monedas\":7") {
    std::string out = "{" + extra + ",\"listInventario\":[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += ',';
        json::writeString(out, items[i]);
    }
    return out + "]}";
}

// Ids in list order, front first. Entries that are no items do not appear, since ItemsInventario
// leaves them out.
std::vector<int> ids(GuardarYCargar& g) {
    std::vector<int> out;
    for (const SlotInfo& s : g.ItemsInventario()) out.push_back(s.id);
    return out;
}

class SavedGame : public ::testing::Test {
protected:
    SavedGame() {
        auto s = std::make_unique<CountingStore>();
        // The world takes ownership in the next line; this pointer stays usable for as long as the
        // world keeps that store.
        store = s.get();
        world.setStore(std::move(s));
        // Each loaded scene holds one store object, like the game's scenes.
        world.setSceneBuilder([](engine::World& w, engine::Scene& scene) {
            // The scene name picks the set-up: "empty" has no store object, "two" has a second
            // one, and any other name gets exactly one.
            if (scene.name() == "empty") return;
            w.createObject("GuardarYCargar").addComponent<GuardarYCargar>();
            if (scene.name() == "two") w.createObject("Second").addComponent<GuardarYCargar>();
        });
    }

    // Loads what is stored but runs no frame, so the new-game check has not happened yet.
    GuardarYCargar& crear() { return world.createObject("GuardarYCargar").addComponent<GuardarYCargar>(); }
    // Adds the first frame, which runs the new-game check. Despite the name, a stored record that
    // has items is simply loaded and kept.
    GuardarYCargar& nuevoJuego() {
        GuardarYCargar& g = crear();
        world.step(1 / 60.f);
        return g;
    }
    // The old scene's objects go away here, so a reference from an earlier call must not be used
    // after this one. The builder creates the new object, which is why it is fetched through
    // Instance.
    GuardarYCargar& cargarEscena(const std::string& name) {
        world.loadScene(name);
        world.step(1 / 60.f);
        return *GuardarYCargar::Instance;
    }
    // The marker tells a key that is not there from one that holds an empty text.
    std::string datos() { return store->inner.get("datos").value_or("<absent>"); }
    json::Value stored() { return json::parse(datos()); }

    engine::World world;
    CountingStore* store = nullptr;
};

// ---- new game ----

TEST_F(SavedGame, BootSceneOnAnEmptyStoreStoresTheNewGameExactly) {
    // Uses the game's own scene files in place of the fixture's builder, so the values set in the
    // boot scene are checked against the new game too.
    testsupport::readScenesFrom(world, testsupport::gameContentDir());
    world.loadScene("boot");
    ASSERT_TRUE(GuardarYCargar::Instance);
    EXPECT_EQ(store->sets, 0) << "nothing is written before the first frame";
    world.step(1 / 60.f);
    EXPECT_EQ(datos(), kGolden);
    EXPECT_EQ(store->sets, 1);
    EXPECT_EQ(store->inner.keys(), std::vector<std::string>{"datos"});
    world.step(1 / 60.f);
    EXPECT_EQ(store->sets, 1) << "the new-game check runs once";
}

TEST_F(SavedGame, StartingWeaponTakesTheIconEspadaInForceAtTheFirstFrame) {
    // Builds a scene text that sets iconEspada on the component, as a designed scene would, so the
    // value is in place before the component loads anything.
    auto scene = [](int icon) {
        return [icon](engine::World& w, engine::Scene& s) {
            engine::loadSceneJson(w, s,
                                  json::parse(R"({"objects":[{"name":"S","components":[{"type":"GuardarYCargar",)"
                                              R"("fields":{"iconEspada":)" +
                                              std::to_string(icon) + "}}]}]}"),
                                  "test scene");
        };
    };
    world.setSceneBuilder(scene(7));
    GuardarYCargar& g = cargarEscena("designed");
    EXPECT_EQ(g.BuscarItem(0)->icon, 7);
    EXPECT_EQ(stored().find("iconEspada")->asNumber(), 7);

    // A stored value replaces the designer's before the new-game step reads it.
    store->inner.removeAll();
    // The text has no inventory, so the first frame still adds a sword. The scene says 7, the
    // stored 3 replaces it on loading, and the sword is made last and takes 3.
    store->inner.set("datos", R"({"iconEspada":3})");
    GuardarYCargar& h = cargarEscena("designed");
    EXPECT_EQ(h.BuscarItem(0)->icon, 3);
}

TEST_F(SavedGame, ARecordLeftWithNoItemKeepsItsProgressAndGetsTheSwordWornByItsId) {
    // Every item sold: the next scene must not take the coins, maps, lives or language.
    store->inner.set("datos", R"({"lenguajeDefault":true,"lastAdTime":"x","contId":7,"monedas":5,"lenguaje":1,)"
                              R"("mapas":6,"vidas":4,"pocionHP":3,"idArma":2,"idCasco":5,"listInventario":[]})");
    // The sword gets the counter's value 7 as its id and contId moves to 8. idArma still named the
    // sold item 2, so it has to be set to 7; left alone it would point at nothing.
    GuardarYCargar& g = nuevoJuego();
    EXPECT_TRUE(g.lenguajeDefault);
    EXPECT_EQ(g.lenguaje, 1);
    EXPECT_EQ(g.lastAdTime, "x");
    EXPECT_EQ(g.monedas, 5);
    EXPECT_EQ(g.mapas, 6);
    EXPECT_EQ(g.vidas, 4);
    EXPECT_EQ(g.pocionHP, 3);
    EXPECT_EQ(g.contId, 8);
    EXPECT_EQ(ids(g), std::vector<int>{7});
    EXPECT_EQ(g.idArma, 7) << "the starting sword is equipped by its own id";
    ASSERT_TRUE(g.BuscarItem(g.idArma));
    EXPECT_EQ(g.BuscarItem(g.idArma)->nombre, "Macuahuitl");
    EXPECT_EQ(json::parse(datos()).find("monedas")->asNumber(), 5) << "and stored";
    EXPECT_FALSE(store->inner.has("datos.backup.1")) << "nothing was written over";

    // A record the game did not write, lacking its map, still opens the first map.
    store->inner.set("datos", R"({"monedas":3})");
    // mapas falls back to 1 because the text does not name it, while the 3 coins that it does name
    // are kept and not reset to 100.
    GuardarYCargar& h = cargarEscena("level");
    EXPECT_EQ(h.mapas, 1);
    EXPECT_EQ(h.monedas, 3);
}

TEST_F(SavedGame, ALanguageChosenBeforeTheFirstFrameSurvivesTheNewGame) {
    GuardarYCargar& g = crear();
    // Choosing a language saves at once, so the store is no longer empty when the first frame
    // comes. The new-game check must still give the 100 coins and the sword with id 0, without
    // resetting the language.
    g.IndiceLenguaje(1);
    world.step(1 / 60.f);
    EXPECT_EQ(ids(g), std::vector<int>{0}) << "a whole new game: nothing was stored before";
    EXPECT_EQ(g.monedas, 100);
    EXPECT_TRUE(stored().find("lenguajeDefault")->asBool());
    EXPECT_EQ(stored().find("lenguaje")->asNumber(), 1) << "chosen, so not -1";
}

TEST_F(SavedGame, ARecordWithItemsIsLoadedAndNotReplaced) {
    const std::string text = record({item(3)}, R"("monedas":12.5,"mapas":4,"idArma":3)");
    store->inner.set("datos", text);
    GuardarYCargar& g = nuevoJuego();
    // Loading writes nothing back, even though this text lacks many keys. The rest of the record
    // is filled in only by the next real save.
    EXPECT_EQ(store->sets, 0);
    EXPECT_EQ(datos(), text);
    EXPECT_EQ(g.monedas, 12.5f);
    EXPECT_EQ(g.mapas, 4);
    EXPECT_EQ(g.Mapas(), 4);
}

// ---- operations ----

TEST_F(SavedGame, AddingAndPromotingItems) {
    GuardarYCargar& g = nuevoJuego();
    // Id 99 is ignored in favour of the counter: the two additions get 1 and 2 and go to the front
    // of the list. The three writes are the new game's and one for each addition.
    SlotInfo widget(99, "Arma", "Tlahuitolli", 1, 2, "Atk", 30, "Crit Atk", 10, 4);
    widget.empty = true;  // the widget's own id and empty flag are not taken
    g.GuardanItemInventario(widget);
    g.GuardanItemInventario(widget);
    EXPECT_EQ(ids(g), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(g.contId, 3);
    EXPECT_EQ(store->sets, 3);
    EXPECT_EQ(datos(), g.TextoDatos());
    // Copied now, because the promotion below removes item 1. Both items came from the same
    // widget, so this copy also serves as the model for item 2.
    SlotInfo first = *g.BuscarItem(1);
    EXPECT_FALSE(first.empty);
    EXPECT_EQ(first.icon, 4);
    EXPECT_EQ(first.nombre, "Tlahuitolli");

    // The first id is the item that stays and gains a level; the second is used up.
    g.PromoverItemInventario(2, 1);
    EXPECT_EQ(ids(g), (std::vector<int>{2, 0}));
    SlotInfo promoted = *g.BuscarItem(2);
    EXPECT_EQ(promoted.lvl, 2);
    SlotInfo expected = first;
    expected.id = 2;
    expected.lvl = 2;
    EXPECT_EQ(promoted, expected) << "only the level changes";
    EXPECT_EQ(g.contId, 3);
    EXPECT_EQ(store->sets, 4);
    EXPECT_EQ(datos(), g.TextoDatos());

    // A promoted item moves to the front; equip fields are left as they were.
    g.EquiparItem("Arma", 0);
    // The level comes from the item that stays: item 0 goes from 1 to 2, although the item used up
    // was already at 2.
    g.PromoverItemInventario(0, 2);
    EXPECT_EQ(ids(g), std::vector<int>{0});
    EXPECT_EQ(g.BuscarItem(0)->lvl, 2);
    EXPECT_EQ(g.idArma, 0);
}

TEST_F(SavedGame, DeletingSavesEvenWhenNothingMatches) {
    GuardarYCargar& g = nuevoJuego();
    const std::string before = datos();
    // Id 42 matches nothing, yet the record is written again with the same text.
    g.BorrarItem(42);
    EXPECT_EQ(store->sets, 2);
    EXPECT_EQ(datos(), before);

    g.BorrarItem(0);
    // idArma still names item 0 after it has gone, so code that looks up an equipped id must be
    // ready for BuscarItem to find nothing.
    EXPECT_TRUE(g.listInventario.empty());
    EXPECT_EQ(g.idArma, 0) << "an equipped item that is deleted stays in its slot";
    EXPECT_EQ(store->sets, 3);

    // Promoting an item that is not there loses nothing.
    g.GuardanItemInventario(SlotInfo(0, "Botas", "Cactli", 1, 1, "Def", 3, "Vel", 1, 2));
    const auto list = g.listInventario;
    // Item 1 exists but 77 does not. If the item to be used up were removed before the other was
    // found, item 1 would be lost for nothing.
    g.PromoverItemInventario(77, 1);
    EXPECT_EQ(g.listInventario, list);
}

TEST_F(SavedGame, EquiparItemSetsTheSlotOfItsTypeAndAlwaysSaves) {
    GuardarYCargar& g = nuevoJuego();
    struct Case {
        const char* type;
        int GuardarYCargar::*campo;  // nullptr: no slot changes
    };
    // The last three rows match no slot: the helmet's type is "Helm" and not "Casco", and case
    // matters, so "botas" is not "Botas". These calls still save.
    const Case cases[] = {{"Arma", &GuardarYCargar::idArma},       {"Helm", &GuardarYCargar::idCasco},
                          {"Pechera", &GuardarYCargar::idPecho},   {"Pants", &GuardarYCargar::idPants},
                          {"Guantes", &GuardarYCargar::idGuantes}, {"Botas", &GuardarYCargar::idBotas},
                          {"Anillo", &GuardarYCargar::idAnillo},   {"Collar", &GuardarYCargar::idCollar},
                          {"CollarXolot", &GuardarYCargar::idCollarXolot},
                          {"Casco", nullptr},                      {"botas", nullptr},
                          {"", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const std::string before = g.TextoDatos();
        const int sets = store->sets;
        const int old = c.campo ? g.*c.campo : 0;
        g.EquiparItem(c.type, 5);
        EXPECT_EQ(store->sets, sets + 1);
        if (c.campo) {
            EXPECT_EQ(g.*c.campo, 5);
            // The old id goes back before the texts are compared, so a difference can only come
            // from a field that the call should not have touched.
            g.*c.campo = old;
        }
        EXPECT_EQ(g.TextoDatos(), before) << "no other field changes";
    }
    g.EquiparItem("Botas", -1);
    EXPECT_EQ(g.idBotas, -1);
}

TEST_F(SavedGame, CounterOperationsAndWhetherTheySave) {
    GuardarYCargar& g = nuevoJuego();
    auto storedInt = [&](const char* key) { return static_cast<int>(stored().find(key)->asNumber()); };

    g.mapas = 5;
    int sets = store->sets;
    // Unlocking only raises the number: 3 is below 5, so nothing changes and nothing is written.
    // After the property lowers it to 2, the same call does raise it and saves.
    g.MapaDesbloqueado(3);
    EXPECT_EQ(g.mapas, 5);
    EXPECT_EQ(store->sets, sets) << "no unlock, no save";
    g.Mapas(2);
    EXPECT_EQ(store->sets, sets) << "the property does not save";
    g.MapaDesbloqueado(3);
    EXPECT_EQ(g.mapas, 3);
    EXPECT_EQ(storedInt("mapas"), 3);

    // Using a life at 0 neither goes below 0 nor saves. From there two are gained and one is used,
    // which leaves 1.
    g.vidas = 0;
    sets = store->sets;
    g.UsarVida();
    EXPECT_EQ(g.vidas, 0);
    EXPECT_EQ(store->sets, sets);
    g.GuardarVida();
    g.GuardarVida();
    g.UsarVida();
    EXPECT_EQ(storedInt("vidas"), 1);

    sets = store->sets;
    EXPECT_EQ(g.GetPocionHp(), 2);
    EXPECT_EQ(store->sets, sets + 1) << "reading the potions saves";
    // Potions have no floor at 0: three uses take 2 down to -1.
    g.UsarPocion();
    g.UsarPocion();
    g.UsarPocion();
    EXPECT_EQ(storedInt("pocionHP"), -1) << "callers test before using a potion";
    // SetPocion adds its argument instead of replacing the value: -1 + 4 = 3, and GuardarPocion
    // adds one more to make 4.
    g.SetPocion(4);
    g.GuardarPocion();
    EXPECT_EQ(storedInt("pocionHP"), 4);

    g.addMonedas(2.5f);
    EXPECT_EQ(stored().find("monedas")->numberText(), "102.5");
    g.IndiceLenguaje(1);
    EXPECT_TRUE(stored().find("lenguajeDefault")->asBool());
    EXPECT_EQ(storedInt("lenguaje"), 1);
    EXPECT_EQ(datos(), g.TextoDatos());
}

TEST_F(SavedGame, AdTimeIsStoredAsInvariantTextInUtc) {
    using namespace std::chrono;
    GuardarYCargar& g = nuevoJuego();
    // The order is month, day, year, and the 700 ms are dropped, not rounded up to the next
    // second.
    g.ActualizarTimeAds(sys_days{2024y / 3 / 7} + 13h + 5min + 9s + 700ms);
    EXPECT_EQ(g.lastAdTime, "03/07/2024 13:05:09");
    EXPECT_EQ(stored().find("lastAdTime")->asString(), "03/07/2024 13:05:09");
    // A time just before 1970 is negative in clock units and must still give the right calendar
    // day.
    EXPECT_EQ(GuardarYCargar::FormatoFecha(sys_days{1970y / 1 / 1} - 1s), "12/31/1969 23:59:59");
}

// Scenes and buttons refer to these operations by their text names, so renaming one breaks them
// without a compile error. The operations in the loop are only checked to exist, not run.
TEST_F(SavedGame, OperationsAreBoundByNameForScenesAndButtons) {
    GuardarYCargar& g = nuevoJuego();
    EXPECT_TRUE(engine::callOperation(g, "SetPocion", 3));
    EXPECT_EQ(g.pocionHP, 5);
    // The result 1 is the number of components that took the message. The whole number 5 is
    // accepted for a float parameter.
    EXPECT_EQ(g.gameObject().sendMessage("addMonedas", 5), 1);
    EXPECT_EQ(g.monedas, 105);
    // Mapas is both a getter and a setter; the bound name with an argument must reach the setter.
    EXPECT_TRUE(engine::callOperation(g, "Mapas", 9));
    EXPECT_EQ(g.Mapas(), 9);
    EXPECT_TRUE(engine::callOperation(g, "BorrarItem", 0));
    EXPECT_TRUE(g.listInventario.empty());
    for (const char* op : {"CargarDatos", "GuardarDatos", "MapaDesbloqueado", "IndiceLenguaje", "GuardarPocion",
                           "GetPocionHp", "UsarPocion", "GuardarVida", "UsarVida", "BorrarTodo"})
        EXPECT_NE(g.typeInfo().operation(op), nullptr) << op;
    ASSERT_NE(g.typeInfo().field("iconEspada"), nullptr);
}

// ---- loading ----

TEST_F(SavedGame, LoadingOverwritesOnlyTheKeysTheTextHas) {
    // No frame is run, so the fields set here are replaced by nothing but the CargarDatos calls
    // below.
    GuardarYCargar& g = crear();
    g.monedas = 42;
    g.mapas = 3;
    g.lastAdTime = "kept";
    store->inner.set("datos", R"({"vidas":7,"pocionHP":4.0,"monedas":12,"unknown":{"a":[1]}})");
    g.CargarDatos();
    EXPECT_EQ(g.vidas, 7);
    EXPECT_EQ(g.pocionHP, 4) << "a whole number written with a fraction is an int";
    EXPECT_EQ(g.monedas, 12);
    EXPECT_EQ(g.mapas, 3);
    EXPECT_EQ(g.lastAdTime, "kept");

    store->inner.set("datos", "");
    g.CargarDatos();
    EXPECT_EQ(g.vidas, 7) << "an empty text changes nothing";
}

TEST_F(SavedGame, AnUnreadableTextLoadsNothingAtAll) {
    // The object texts begin with a valid "vidas":9 and then go wrong in one field, so vidas
    // staying 1 shows that nothing is applied until the whole text has been checked. 3000000000 is
    // beyond the int limit of 2147483647 and 1e39 beyond the largest float, about 3.4e38.
    const char* texts[] = {
        "not json",
        "[1,2]",
        "\"a string\"",
        R"({"vidas":9,"mapas":"x"})",
        R"({"vidas":9,"mapas":2.5})",
        R"({"vidas":9,"contId":3000000000})",
        R"({"vidas":9,"lenguajeDefault":1})",
        R"({"vidas":9,"monedas":"5"})",
        R"({"vidas":9,"monedas":1e39})",
        R"({"vidas":9,"monedas":null})",
        R"({"vidas":9,"lastAdTime":5})",
        R"({"vidas":9,"listInventario":"x"})",
        R"({"vidas":9,"listInventario":["{}",1]})",
        R"({"vidas":9,"iconEspada":true})",
    };
    GuardarYCargar& g = crear();
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        g.vidas = 1;
        g.listInventario = {"kept"};
        store->inner.set("datos", text);
        // A fresh capture for each text, so that exactly one error is expected from each load.
        engine::LogCapture log;
        g.CargarDatos();
        EXPECT_EQ(g.vidas, 1) << "nothing is half-applied";
        EXPECT_EQ(g.listInventario, std::vector<std::string>{"kept"});
        EXPECT_EQ(log.count(engine::LogLevel::Error), 1u);
        // A failed load leaves the stored text alone. Replacing it is left to the new-game step,
        // which makes a backup first.
        EXPECT_EQ(datos(), text);
    }
}

TEST_F(SavedGame, AnUnreadableRecordIsBackedUpBeforeTheNewGameReplacesIt) {
    // Loading fails here and the first frame starts a new game. The old text has to be copied to
    // its backup key before that save writes over datos, or it would be lost.
    store->inner.set("datos", "{corrupt");
    engine::LogCapture log;
    GuardarYCargar& g = cargarEscena("level");
    EXPECT_EQ(datos(), kGolden);
    EXPECT_EQ(store->inner.get("datos.backup.1"), "{corrupt");
    EXPECT_EQ(g.monedas, 100);
    bool warned = false;
    for (auto& line : log.lines())
        warned |= line.level == engine::LogLevel::Warning && line.text.find("datos.backup.1") != std::string::npos;
    EXPECT_TRUE(warned);

    // Whole-record check: one wrong field and the rest of the text counts for nothing.
    const std::string wrongType = record({item(5)}, R"("monedas":500,"mapas":"x")");
    // Readable JSON, but mapas is no number, so even the 500 coins are not taken. Backup 1 is in
    // use, so this text goes to the next free number, 2.
    store->inner.set("datos", wrongType);
    GuardarYCargar& h = cargarEscena("level");
    EXPECT_EQ(h.monedas, 100);
    EXPECT_EQ(ids(h), std::vector<int>{0});
    EXPECT_EQ(store->inner.get("datos.backup.1"), "{corrupt") << "a backup is never overwritten";
    EXPECT_EQ(store->inner.get("datos.backup.2"), wrongType);
    EXPECT_EQ(datos(), kGolden);

    // A readable record with an empty inventory is no new game: it keeps its progress,
    // so there is nothing to back up.
    store->inner.remove("datos.backup.1");
    // Backup 1 was just removed, so that key is free: a backup made by mistake would land there
    // and be noticed.
    store->inner.set("datos", R"({"monedas":3})");
    EXPECT_EQ(cargarEscena("level").monedas, 3);
    EXPECT_FALSE(store->inner.has("datos.backup.1"));
    EXPECT_EQ(store->inner.get("datos.backup.2"), wrongType);

    // An empty text holds nothing to keep.
    store->inner.removeAll();
    store->inner.set("datos", "");
    cargarEscena("level");
    EXPECT_EQ(store->inner.keys(), std::vector<std::string>{"datos"});
}

TEST_F(SavedGame, EntriesThatAreNotItemsAreKeptButSkipped) {
    // Three entries that are no items come first, then items 4 and 0. The record still counts as
    // having an inventory.
    const std::vector<std::string> list = {"not an item", "[1]", R"({"id":"x"})", item(4), item(0, "Macuahuitl")};
    store->inner.set("datos", record(list));
    engine::LogCapture log;
    GuardarYCargar& g = nuevoJuego();
    EXPECT_EQ(store->sets, 0) << "the inventory is not empty: no new game";
    EXPECT_EQ(g.BuscarItem(4)->nombre, "Tlahuitolli");
    EXPECT_FALSE(g.BuscarItem(1).has_value());
    EXPECT_EQ(ids(g), (std::vector<int>{4, 0}));
    // At least one warning and not exactly one, because each walk over the list reports the bad
    // entries again.
    EXPECT_GE(log.count("inventory entry 0 is not an item text"), 1u);
    EXPECT_GE(log.count("inventory entry 2 is not an item text"), 1u);

    log.clear();
    g.BuscarItem(4);
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 3u) << "every walk reports what it skips";

    // Item 0 moves to the front and 4 is used up, which leaves 1 + 3 = 4 entries. The deletion of
    // 99 matches nothing but also walks the list, and must not drop the three bad ones.
    g.PromoverItemInventario(0, 4);
    g.BorrarItem(99);
    EXPECT_EQ(g.listInventario.size(), 4u);
    EXPECT_EQ(g.BuscarItem(0)->lvl, 2);
    EXPECT_EQ(std::vector<std::string>(g.listInventario.begin() + 1, g.listInventario.end()),
              std::vector<std::string>(list.begin(), list.begin() + 3))
        << "bad entries stay as stored";
}

TEST_F(SavedGame, StoredEntriesThatLackFieldsAreSkippedLikeAnyOtherBadEntry) {
    // Read leniently, the first entry would become an item with id 0 and the second one with id 1.
    // idArma and idCasco name exactly those ids, so the made-up items would appear as worn.
    store->inner.set("datos", record({"{}", R"({"id":1,"lvl":2})", item(2)}, R"("idArma":0,"idCasco":1)"));
    engine::LogCapture log;
    GuardarYCargar& g = nuevoJuego();
    EXPECT_EQ(ids(g), std::vector<int>{2});
    EXPECT_FALSE(g.BuscarItem(0)) << "an empty text is not an item of zeros";
    EXPECT_FALSE(g.BuscarItem(1));
    EXPECT_GE(log.count("inventory entry 0 is not an item text"), 1u);
    EXPECT_GE(log.count("inventory entry 1 is not an item text"), 1u);
    EXPECT_EQ(g.listInventario.size(), 3u) << "kept as stored";
}

TEST_F(SavedGame, LookupsFollowTheListAsOthersEditIt) {
    GuardarYCargar& g = nuevoJuego();
    // The list is a public field that other code edits directly, so lookups must not rely on
    // results remembered from before. The edits below keep the length the same, reorder, append
    // and replace in place, so a check on the size alone would miss some of them.
    g.listInventario = {item(4, "A"), item(5, "B")};
    EXPECT_EQ(g.BuscarItem(4)->nombre, "A");
    // Other code replaces and reorders entries directly.
    g.listInventario[0] = item(4, "A", 9);
    EXPECT_EQ(g.BuscarItem(4)->lvl, 9);
    // Two entries share id 4 and the later one wins.
    g.listInventario = {item(5, "B"), item(4, "first"), item(4, "last")};
    EXPECT_EQ(g.BuscarItem(4)->nombre, "last") << "the walk never stops early";
    g.listInventario.push_back("garbage");
    EXPECT_EQ(g.ItemsInventario().size(), 3u);
    g.listInventario.back() = item(6);
    EXPECT_EQ(g.ItemsInventario().size(), 4u);
}

TEST_F(SavedGame, ItemTextsSurviveTheDoubleEncoding) {
    GuardarYCargar& g = cargarEscena("level");
    // Quotes, a backslash, a tab and a letter beyond ASCII pass through two rounds of escaping,
    // once in the item text and once in the record that holds it.
    const std::string name = "Tepoztopilli \"iztli\" \\ ñ\t/";
    // The floats are compared exactly below, so they must be written with enough digits to give
    // back the same value.
    g.GuardanItemInventario(SlotInfo(0, "Arma", name, 3, 2, "Atk", 0.1f, "Crit Atk", -1e-7f, -1));
    const std::string text = datos();
    GuardarYCargar& k = cargarEscena("level");  // loads what was stored
    SlotInfo s = *k.BuscarItem(1);
    EXPECT_EQ(s.nombre, name);
    EXPECT_EQ(s.stat1, 0.1f);
    EXPECT_EQ(s.stat2, -1e-7f);
    EXPECT_EQ(s.icon, -1);
    EXPECT_EQ(k.TextoDatos(), text) << "load then save gives back the same text";
}

// ---- bounds: nothing the game does wraps a number or leaves a record it cannot read ----

constexpr int kTop = std::numeric_limits<int>::max();
// Together with kTop and kFloatMax this marks the ends of the ranges, where one more step would
// overflow an int or turn a float infinite.
constexpr int kBottom = std::numeric_limits<int>::min();
constexpr float kFloatMax = std::numeric_limits<float>::max();

TEST_F(SavedGame, TheIdCounterStopsAtItsTopAndNoIdIsHandedOutTwice) {
    // The counter starts at kTop - 2. The sword takes that id and the added item takes kTop - 1,
    // which brings the counter to kTop. At that value it means that no id is left, so kTop is not
    // handed out to an added item.
    store->inner.set("datos", R"({"contId":2147483645,"listInventario":[]})");
    GuardarYCargar& g = nuevoJuego();
    const SlotInfo widget(0, "Botas", "Cactli", 1, 1, "Def", 3, "Vel", 1, 2);
    g.GuardanItemInventario(widget);
    EXPECT_EQ(ids(g), (std::vector<int>{kTop - 1, kTop - 2}));
    EXPECT_EQ(g.contId, kTop);

    // Every id is used up: adding is refused and the record stays as it was.
    const std::string before = g.TextoDatos();
    engine::LogCapture log;
    g.GuardanItemInventario(widget);
    EXPECT_EQ(g.TextoDatos(), before);
    // The refusal leaves the memory and the store as they were, with one log line as the only
    // trace.
    EXPECT_EQ(datos(), before);
    EXPECT_EQ(log.count("no free item id"), 1u);
    // Selling an item gives no id back: another record may still name it.
    g.BorrarItem(kTop - 1);
    // Still refused after the sale, as the counter does not go back.
    g.GuardanItemInventario(widget);
    EXPECT_EQ(ids(g), std::vector<int>{kTop - 2});

    GuardarYCargar& next = cargarEscena("level");
    EXPECT_EQ(next.contId, kTop) << "what was stored reads back";
    EXPECT_EQ(ids(next), std::vector<int>{kTop - 2});
}

TEST_F(SavedGame, ANewGameAtTheTopOfTheIdCounterStillGetsItsSword) {
    // The exception to the rule above: with an empty inventory the sword takes kTop itself, so the
    // player is not left without a weapon. The counter cannot move on, and later additions are
    // refused.
    store->inner.set("datos", R"({"contId":2147483647,"listInventario":[]})");
    GuardarYCargar& g = nuevoJuego();
    EXPECT_EQ(g.contId, kTop);
    EXPECT_EQ(ids(g), std::vector<int>{kTop});
    EXPECT_EQ(g.idArma, kTop);
    engine::LogCapture log;
    g.GuardanItemInventario(SlotInfo(0, "Botas", "Cactli", 1, 1, "Def", 3, "Vel", 1, 2));
    EXPECT_EQ(ids(g), std::vector<int>{kTop});
    EXPECT_EQ(log.count("no free item id"), 1u);
    GuardarYCargar& next = cargarEscena("level");
    EXPECT_EQ(ids(next), std::vector<int>{kTop}) << "loaded, not started over";
}

TEST_F(SavedGame, AnIdAlreadyInTheInventoryIsNotHandedOutAgain) {
    // Not a record the game writes (its counter is always past every id), but one it may be given.
    store->inner.set("datos", record({item(5), item(2)}, R"("contId":2)"));
    GuardarYCargar& g = nuevoJuego();
    g.GuardanItemInventario(SlotInfo(0, "Botas", "Cactli", 1, 1, "Def", 3, "Vel", 1, 2));
    // The counter says 2, but 5 is in use, so the new item gets the number after the highest id,
    // 6, and the counter jumps to 7.
    EXPECT_EQ(ids(g), (std::vector<int>{6, 5, 2}));
    EXPECT_EQ(g.contId, 7);

    store->inner.set("datos", record({item(kTop)}, R"("contId":3)"));
    GuardarYCargar& h = cargarEscena("level");
    engine::LogCapture log;
    // The counter is only 3, yet the highest id is already kTop and nothing lies above it. The
    // item is refused instead of taking a lower number.
    h.GuardanItemInventario(SlotInfo(0, "Botas", "Cactli", 1, 1, "Def", 3, "Vel", 1, 2));
    EXPECT_EQ(ids(h), std::vector<int>{kTop});
    EXPECT_EQ(log.count("no free item id"), 1u);
}

TEST_F(SavedGame, CountersSaturateInsteadOfWrapping) {
    using G = GuardarYCargar;
    // Each row sets the field directly to start, runs one operation and checks both the field and
    // the stored text. For example 5 + kTop does not fit in an int and must stay at kTop, while 5
    // - 7 gives a plain -2.
    struct Case {
        const char* what;
        const char* key;
        int G::*campo;
        int start;
        void (*op)(G&);
        int want;
    };
    const Case cases[] = {
        {"GuardarPocion at the top", "pocionHP", &G::pocionHP, kTop, [](G& g) { g.GuardarPocion(); }, kTop},
        {"SetPocion past the top", "pocionHP", &G::pocionHP, 5, [](G& g) { g.SetPocion(kTop); }, kTop},
        {"SetPocion past the bottom", "pocionHP", &G::pocionHP, -5, [](G& g) { g.SetPocion(kBottom); }, kBottom},
        {"SetPocion within range", "pocionHP", &G::pocionHP, 5, [](G& g) { g.SetPocion(-7); }, -2},
        {"UsarPocion at the bottom", "pocionHP", &G::pocionHP, kBottom, [](G& g) { g.UsarPocion(); }, kBottom},
        {"GuardarVida at the top", "vidas", &G::vidas, kTop, [](G& g) { g.GuardarVida(); }, kTop},
        {"UsarVida at the top", "vidas", &G::vidas, kTop, [](G& g) { g.UsarVida(); }, kTop - 1},
    };
    GuardarYCargar& g = nuevoJuego();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g.*c.campo = c.start;
        c.op(g);
        EXPECT_EQ(g.*c.campo, c.want);
        EXPECT_EQ(stored().find(c.key)->asNumber(), c.want);
    }
}

TEST_F(SavedGame, PromotingAnItemAtTheTopLevelIsRefused) {
    GuardarYCargar& g = nuevoJuego();
    g.listInventario = {item(4, "Tlahuitolli", kTop), item(5, "Tlahuitolli", kTop)};
    const auto before = g.listInventario;
    engine::LogCapture log;
    g.PromoverItemInventario(4, 5);
    EXPECT_EQ(g.listInventario, before) << "merging would only lose an item";
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 1u);

    // One below the limit the merge still works: the item reaches kTop and the other is used up.
    g.listInventario = {item(4, "Tlahuitolli", kTop - 1), item(5, "Tlahuitolli", kTop - 1)};
    g.PromoverItemInventario(4, 5);
    EXPECT_EQ(ids(g), std::vector<int>{4});
    EXPECT_EQ(g.BuscarItem(4)->lvl, kTop);
}

TEST_F(SavedGame, CoinsStayFiniteSoTheRecordStaysReadable) {
    GuardarYCargar& g = nuevoJuego();
    // 100 coins plus the largest float rounds to the largest float. The second addition would
    // reach infinity, for which JSON has no number, so the sum is held at the maximum.
    g.addMonedas(kFloatMax);
    g.addMonedas(kFloatMax);
    EXPECT_EQ(g.monedas, kFloatMax);
    {
        engine::LogCapture log;
        // An amount that is no finite number is refused outright with a warning, one for each of
        // the three.
        for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()})
            g.addMonedas(bad);
        EXPECT_EQ(g.monedas, kFloatMax);
        EXPECT_EQ(log.count(engine::LogLevel::Warning), 3u);
    }

    GuardarYCargar& next = cargarEscena("level");
    EXPECT_EQ(next.monedas, kFloatMax) << "the largest float reads back";
    EXPECT_FALSE(store->inner.has("datos.backup.1")) << "loaded, not started over";
    // From the largest float the first call gives 0, the second the lowest float, and the third
    // has to stay there.
    for (int i = 0; i < 3; ++i) next.addMonedas(-kFloatMax);
    EXPECT_EQ(next.monedas, -kFloatMax);

    // Set out of range by code that changes the field itself: the writer keeps the text readable.
    engine::LogCapture log;
    // Writing the field directly goes round the check in addMonedas, so the save is the last place
    // to correct it: infinity becomes the largest float and NaN becomes 0.
    next.monedas = std::numeric_limits<float>::infinity();
    next.GuardarDatos();
    EXPECT_EQ(log.count("monedas"), 1u);
    next.monedas = std::numeric_limits<float>::quiet_NaN();
    next.GuardarDatos();
    EXPECT_EQ(stored().find("monedas")->asNumber(), 0);
    next.monedas = -std::numeric_limits<float>::infinity();
    // The reader accepts contId from 0 up, so a negative counter stored as it is would make the
    // whole record unreadable. It comes back as 0.
    next.contId = -4;
    next.GuardarDatos();
    EXPECT_EQ(cargarEscena("level").monedas, -kFloatMax);
    EXPECT_EQ(GuardarYCargar::Instance->contId, 0);
}

TEST_F(SavedGame, AnItemTheReaderWouldRefuseIsNotAdded) {
    GuardarYCargar& g = nuevoJuego();
    const SlotInfo ok(0, "Botas", "Cactli", 1, 1, "Def", 3, "Vel", 1, 2);
    // Copies the good item and applies one change, so each refusal below can have only that one
    // cause.
    auto with = [&](auto change) {
        SlotInfo s = ok;
        change(s);
        return s;
    };
    const std::pair<const char*, SlotInfo> cases[] = {
        {"lvl", with([](SlotInfo& s) { s.lvl = 0; })},
        {"stat1", with([](SlotInfo& s) { s.stat1 = std::numeric_limits<float>::quiet_NaN(); })},
        {"stat2", with([](SlotInfo& s) { s.stat2 = -std::numeric_limits<float>::infinity(); })},
        {"nombre", with([](SlotInfo& s) { s.nombre = "broken \xC3("; })},
    };
    // An item that could be written but not read back would be skipped on later loads, so it is
    // refused before it takes an id. In the broken name, \xC3 starts a two-byte UTF-8 character
    // that the bracket cannot complete. The log must name the field at fault.
    for (const auto& [key, widget] : cases) {
        SCOPED_TRACE(key);
        const std::string before = g.TextoDatos();
        engine::LogCapture log;
        g.GuardanItemInventario(widget);
        EXPECT_EQ(g.TextoDatos(), before) << "nothing added, the counter unchanged";
        EXPECT_EQ(log.count(std::string("\"") + key + "\""), 1u);
    }
    g.GuardanItemInventario(ok);
    EXPECT_EQ(ids(g), (std::vector<int>{1, 0}));
}

// Whatever the game can hold, it writes so that it reads back the same.
TEST_F(SavedGame, EveryRecordTheGameCanHoldReadsBackEqual) {
    // A fixed seed, so a failing round can be run again with the same numbers.
    std::mt19937 rng(12345);
    // Each end of the range comes up at least a quarter of the time, since a plain random int
    // would almost never hit the limits.
    auto entero = [&](int lo, int hi) {
        switch (rng() % 4) {
            case 0: return lo;
            case 1: return hi;
            default: return std::uniform_int_distribution<int>(lo, hi)(rng);
        }
    };
    // Half the draws are picked extremes, such as the smallest denormal and -0. The others are
    // random bit patterns, drawn again until one is finite, which spreads them over all magnitudes
    // instead of one narrow range.
    auto real = [&]() {
        const float special[] = {kFloatMax, -kFloatMax, std::numeric_limits<float>::denorm_min(),
                                 std::numeric_limits<float>::min(), -0.0f, 0.1f, 100};
        if (rng() % 2) return special[rng() % std::size(special)];
        for (;;) {
            const std::uint32_t bits = static_cast<std::uint32_t>(rng());
            float f;
            std::memcpy(&f, &bits, sizeof f);
            if (std::isfinite(f)) return f;
        }
    };
    // Joins up to four pieces, among them quotes, a backslash, a line break and a control
    // character, which JSON must escape, and characters of several bytes in UTF-8.
    auto texto = [&]() {
        const char* pieces[] = {"", "a", "\"", "\\", "\n", "\x01", "ñ", "😀", "Macuahuitl iztli", "/"};
        std::string s;
        for (unsigned n = rng() % 5; n > 0; --n) s += pieces[rng() % std::size(pieces)];
        return s;
    };
    auto objeto = [&]() {
        // The id starts at 0 and the level at 1, because the item reader refuses anything lower.
        // Tier and icon have no such bound and use the whole int range.
        return SlotInfo(entero(0, kTop), texto(), texto(), entero(1, kTop), entero(kBottom, kTop), texto(), real(),
                        texto(), real(), entero(kBottom, kTop));
    };

    GuardarYCargar& g = nuevoJuego();
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        g.lenguajeDefault = rng() % 2;
        g.mapas = entero(1, kTop);  // map 1 is always open
        for (int G::*campo : {&G::lenguaje, &G::pocionHP, &G::vidas, &G::idCasco, &G::idPecho,
                              &G::idPants, &G::idGuantes, &G::idBotas, &G::idAnillo, &G::idCollar, &G::idArma,
                              &G::idCollarXolot})
            g.*campo = entero(kBottom, kTop);
        g.contId = entero(0, kTop);
        g.monedas = real();
        g.lastAdTime = texto();
        g.listInventario.clear();
        for (unsigned n = rng() % 4; n > 0; --n) {
            const SlotInfo s = objeto();
            EXPECT_EQ(SlotInfo::FromJson(s.ToJson()), s);
            // About one entry in four is a random text and not an item. Such entries must survive
            // the save and the load unchanged as well.
            g.listInventario.push_back(rng() % 4 ? s.ToJson() : texto());
        }
        {
            engine::LogCapture log;
            g.GuardarDatos();
            EXPECT_EQ(log.count(engine::LogLevel::Warning), 0u) << "written as it is, nothing brought within bounds";
        }
        const std::string text = datos();
        EXPECT_EQ(text, g.TextoDatos());
        // Copies just the saved fields out of the component, to compare with after the load.
        const gatefall::DatosGuardados written = g;
        // Every key is in the text, so loading it overwrites every field.
        g.lenguajeDefault = !g.lenguajeDefault;
        g.monedas = 1;
        g.contId = 1;
        g.lastAdTime = "other";
        g.listInventario = {"other"};
        g.CargarDatos();
        EXPECT_TRUE(static_cast<const gatefall::DatosGuardados&>(g) == written);
        EXPECT_EQ(g.TextoDatos(), text);
    }
}

// ---- one store per scene ----

TEST_F(SavedGame, ASecondStoreLoadsThenRemovesItself) {
    store->inner.set("datos", record({item(0)}));
    world.loadScene("two");
    ASSERT_TRUE(GuardarYCargar::Instance);
    EXPECT_EQ(&GuardarYCargar::Instance->gameObject(), world.find("GuardarYCargar"));
    EXPECT_EQ(world.find("Second"), nullptr);
    // The second object reads the store while it is being added and is removed only then, so two
    // reads are counted although one object is left.
    EXPECT_EQ(store->gets, 2) << "both loaded the record";
    world.step(1 / 60.f);
    EXPECT_EQ(store->sets, 0);

    // Created by hand while the first is alive, too.
    GuardarYCargar* first = GuardarYCargar::Instance.get();
    // The removal happens inside this call, so the reference that addComponent returns must not be
    // kept.
    world.createObject("Third").addComponent<GuardarYCargar>();
    EXPECT_EQ(world.find("Third"), nullptr);
    EXPECT_EQ(GuardarYCargar::Instance.get(), first);
}

TEST_F(SavedGame, InstanceIsGoneWithItsSceneAndTheNextSceneHasItsOwn) {
    GuardarYCargar& a = cargarEscena("level");
    EXPECT_EQ(GuardarYCargar::Instance.get(), &a);
    world.loadScene("empty");
    // Instance empties itself when the scene goes, so code that runs between scenes has to test it
    // before use.
    EXPECT_FALSE(GuardarYCargar::Instance);
    GuardarYCargar& b = cargarEscena("level");
    EXPECT_TRUE(GuardarYCargar::Instance);
    EXPECT_EQ(b.monedas, 100);
    // One write in all: the new game of the first scene.
    EXPECT_EQ(store->sets, 1) << "the second scene loaded the saved game instead of starting over";
}

TEST_F(SavedGame, BorrarTodoLeavesTheSceneAsItIsAndTheNextSceneStartsOver) {
    GuardarYCargar& g = cargarEscena("level");
    g.addMonedas(50);
    store->inner.set("other", "x");
    // Clears the whole store, including keys that are not the game's own record, but not the
    // fields in memory: the coins stay at 150.
    g.BorrarTodo();
    EXPECT_TRUE(store->inner.keys().empty());
    EXPECT_EQ(g.monedas, 150);

    // Any save before the scene changes writes the old record back.
    g.GuardarDatos();
    EXPECT_EQ(stored().find("monedas")->asNumber(), 150);

    // Erased a second time, because the save above brought the record back. No save may come
    // between this and the scene change if the next scene is to start over.
    g.BorrarTodo();
    GuardarYCargar& next = cargarEscena("level");
    EXPECT_EQ(next.monedas, 100);
    EXPECT_EQ(datos(), kGolden);
}

TEST(SavedGamePersistence, ProgressSurvivesReopeningTheDatabase) {
    const testsupport::TempDir temp("gatefall-saved-test");
    const fs::path dir = temp.path();
    {
        // The inner block matters: it ends the world, and the store that it owns, before the same
        // file is opened again below.
        engine::World w;
        w.setStore(std::make_unique<engine::SqliteStore>(dir / "save.db"));
        GuardarYCargar& g = w.createObject("S").addComponent<GuardarYCargar>();
        w.step(1 / 60.f);
        g.GuardanItemInventario(SlotInfo(0, "Anillo", "Anillo de jade", 2, 3, "Vida", 12.5f, "Def", 4, 6));
        // The sword took id 0, so the ring has id 1.
        g.EquiparItem("Anillo", 1);
    }
    {
        engine::World w;
        w.setStore(std::make_unique<engine::SqliteStore>(dir / "save.db"));
        GuardarYCargar& g = w.createObject("S").addComponent<GuardarYCargar>();
        w.step(1 / 60.f);
        EXPECT_EQ(g.idAnillo, 1);
        EXPECT_EQ(g.contId, 2);
        EXPECT_EQ(g.BuscarItem(1)->nombre, "Anillo de jade");
        // A backup would mean that the record read from the file had been rejected.
        EXPECT_FALSE(w.store().has("datos.backup.1"));
    }
}

// ---- the item record ----

TEST(SlotInfoText, WritesKeysInOrderAndReadsBothNumberForms) {
    const SlotInfo s(3, "Helm", "Casco", 2, 1, "Def", 7.5f, "Vida", 40, 9);
    // A whole float such as 40 is written without a fraction, while 7.5 keeps its own.
    EXPECT_EQ(s.ToJson(),
              R"({"id":3,"type":"Helm","nombre":"Casco","lvl":2,"tier":1,"stat1Name":"Def","stat1":7.5,)"
              R"("stat2Name":"Vida","stat2":40,"icon":9,"empty":false})");
    EXPECT_EQ(SlotInfo::FromJson(s.ToJson()), s);

    // Any key order, whole numbers with a fraction, unknown keys ignored.
    auto read = SlotInfo::FromJson(R"({"extra":null,"empty":false,"icon":9,"stat2":40.0,"stat2Name":"Vida",)"
                                   R"("stat1":7.5,"stat1Name":"Def","tier":1.0,"lvl":2.0,"nombre":"Casco",)"
                                   R"("type":"Helm","id":3})");
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, s);
}

// The game always writes all eleven fields, so a text that lacks one was not written by
// it; taking it would make an item of zeros (id 0, worn in every slot that names 0).
TEST(SlotInfoText, AnItemTextNeedsEveryFieldWithinItsBounds) {
    const std::string full = SlotInfo(3, "Helm", "Casco", 2, 1, "Def", 7.5f, "Vida", 40, 9).ToJson();
    const json::Value doc = json::parse(full);
    // Leaves out one member at a time, so that every field is shown to be required and to be named
    // in the error.
    for (const auto& member : doc.asObject()) {
        SCOPED_TRACE(member.first);
        json::Value less = json::Value::object();
        for (const auto& [k, v] : doc.asObject())
            if (k != member.first) less[k] = v;
        std::string error;
        EXPECT_FALSE(SlotInfo::FromJson(json::write(less), &error));
        EXPECT_NE(error.find("\"" + member.first + "\" is missing"), std::string::npos) << error;
    }
    auto with = [&](const std::string& key, const std::string& value) {
        std::string text = full;
        // Skips the key, its two quotes and the colon to reach the value: for id the match is at
        // 1, and 1 + 2 + 3 = 6 is where the 3 stands. The value ends at the next comma or brace,
        // so this suits numbers but not texts that contain either.
        const std::size_t at = text.find("\"" + key + "\":") + key.size() + 3;
        return text.replace(at, text.find_first_of(",}", at) - at, value);
    };
    // An empty object is reported for id and one with just an id for type, so missing fields are
    // named in the order in which they are written. 3.5e38 is a valid JSON number but too large
    // for a float.
    const std::pair<std::string, std::string> cases[] = {
        {"{}", "\"id\" is missing"},
        {R"({"id":0})", "\"type\" is missing"},
        {with("id", "-1"), "\"id\": expected a whole number from 0"},
        {with("lvl", "0"), "\"lvl\": expected a whole number from 1"},
        {with("lvl", "-3"), "\"lvl\""},
        {with("stat2", "3.5e38"), "\"stat2\""},
    };
    for (auto& [text, fragment] : cases) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(SlotInfo::FromJson(text, &error));
        EXPECT_NE(error.find(fragment), std::string::npos) << error;
    }
    // The limits themselves are allowed: the largest int as a level, and 0 as an id.
    EXPECT_TRUE(SlotInfo::FromJson(with("lvl", "2147483647")));
    EXPECT_TRUE(SlotInfo::FromJson(with("id", "0")));
}

TEST(SlotInfoText, RefusesTextsThatAreNotItems) {
    // These objects lack other fields too, but the error must name the field that has the wrong
    // kind of value. 1e12 is whole but does not fit in an int.
    const std::pair<const char*, const char*> cases[] = {
        {"", "not JSON"},
        {"[]", "JSON object"},
        {R"({"id":"1"})", "\"id\""},
        {R"({"lvl":1.5})", "\"lvl\""},
        {R"({"tier":1e12})", "\"tier\""},
        {R"({"stat1":"20"})", "\"stat1\""},
        {R"({"nombre":7})", "\"nombre\""},
        {R"({"empty":0})", "\"empty\""},
    };
    for (auto [text, fragment] : cases) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(SlotInfo::FromJson(std::string_view(text), &error));
        EXPECT_NE(error.find(fragment), std::string::npos) << error;
    }
}

TEST(SavedGameText, ValidationNamesTheFirstProblem) {
    // An empty result means that the text is valid. This check wants the inventory key and sound
    // entries, but other keys may be absent, as the second text shows.
    EXPECT_EQ(gatefall::ValidarDatos(kGolden), std::nullopt);
    EXPECT_EQ(gatefall::ValidarDatos(R"({"listInventario":[]})"), std::nullopt);
    const std::pair<std::string, std::string> cases[] = {
        {"{}", "\"listInventario\" is missing"},
        {R"({"monedas":5})", "\"listInventario\" is missing"},
        {record({"{}"}), "\"listInventario\"[0] is not an item text"},
        {record({R"({"id":0})"}), "\"type\" is missing"},
        {R"({"contId":-1,"listInventario":[]})", "\"contId\": expected a whole number from 0"},
        {"{", "not JSON"},
        {"[]", "must be a JSON object"},
        {R"({"mapas":"x"})", "\"mapas\": expected a whole number"},
        {record({item(1), "oops"}), "\"listInventario\"[1] is not an item text"},
        {record({R"({"lvl":"2"})"}), "\"lvl\""},
    };
    for (auto& [text, fragment] : cases) {
        SCOPED_TRACE(text);
        auto error = gatefall::ValidarDatos(text);
        // Stops this test if no problem was reported, since the next line reads the message.
        ASSERT_TRUE(error);
        EXPECT_NE(error->find(fragment), std::string::npos) << *error;
    }
    // Loading is more lenient about entries: the game skips them one by one.
    EXPECT_TRUE(gatefall::LeerDatos(record({"oops"})).ok());
}

// Map 1 is open in every game, so a text that claims less progress is read as map 1 rather
// than refused with the rest of its record, or left to lock map 1.
TEST(SavedGameText, ProgressUnderTheFirstMapReadsAsTheFirstMap) {
    // Values below 1 are raised to 1 and larger ones are left alone, so -5 gives 1 and 34 stays
    // 34.
    const std::pair<std::string, int> cases[] = {
        {R"({"mapas":0,"monedas":7,"listInventario":[]})", 1},
        {R"({"mapas":-5,"monedas":7,"listInventario":[]})", 1},
        {R"({"mapas":-2147483648,"monedas":7,"listInventario":[]})", 1},
        {R"({"mapas":1,"monedas":7,"listInventario":[]})", 1},
        {R"({"mapas":34,"monedas":7,"listInventario":[]})", 34},
    };
    for (auto& [text, mapas] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(gatefall::ValidarDatos(text), std::nullopt);
        const gatefall::LecturaDatos r = gatefall::LeerDatos(text);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.datos.mapas, mapas);
        EXPECT_EQ(r.datos.monedas, 7.0f) << "the rest of the record is read too";
    }
    // Raising applies only to whole numbers that fit in an int. 0.5 has a fraction and -2147483649
    // is one below the lowest int, so both are refused, while -2147483648 above is accepted.
    for (const char* text : {R"({"mapas":0.5,"listInventario":[]})", R"({"mapas":-2147483649,"listInventario":[]})"})
        EXPECT_TRUE(gatefall::ValidarDatos(text)) << text << " is still no whole number of maps";
}

}  // namespace
