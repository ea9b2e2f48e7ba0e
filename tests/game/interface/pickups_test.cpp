// Loot lying in a level, on the game's own pickup templates and game screen: the pick-up
// button only while the warrior stands by, and what each kind grants, saves and shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/audio_mixer.hpp"
#include "engine/core/json.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "engine/ui/ui.hpp"
#include "game/interface/controlador_canvas.hpp"
#include "game/interface/inventario.hpp"
#include "game/interface/item.hpp"
#include "game/interface/slot.hpp"
#include "game/map/nivel_de_mapa_select.hpp"
#include "game/saved/guardar_y_cargar.hpp"
#include "tests/support/scenes.hpp"

namespace pickupstest {

using engine::GameObject;
using engine::Vec3;
using gatefall::GuardarYCargar;
using gatefall::Item;
using gatefall::NivelDeMapaSelect;

constexpr float kFrame = 0.02f;  // one physics step a frame

// A level's store, map selection, sound service, game screen and warrior, and one pickup of
// each kind lying well apart, away from the warrior.
const char* kLevel = R"({"objects": [
  {"name": "GuardarYCargar", "components": [{"type": "GuardarYCargar"}]},
  {"name": "Seleccion", "components": [{"type": "NivelDeMapaSelect"}]},
  {"name": "Sonido",
   "components": [{"type": "ControladorSonido",
                   "fields": {"audioSourceEfectos": "Sonido/Efectos", "audioSourceAmbiente": "Sonido/Musica"}}],
   "children": [{"name": "Efectos", "components": [{"type": "AudioSource"}]},
                {"name": "Musica", "components": [{"type": "AudioSource"}]}]},
  {"template": "game_screen", "name": "Canvas", "override": [
     {"type": "ControladorCanvas", "fields": {"inventarioGame": "Inventario", "uiMonedas": "Monedas"}}]},
  {"name": "Monedas", "components": [{"type": "Text"}, {"type": "MonedasInterfaz", "fields": {"txtMonedas": "Monedas"}}]},
  {"name": "Inventario", "components": [{"type": "Inventario", "fields": {
     "slotHolder": "Inventario", "slotVacio": {"template": "slot_vacio"}, "tipoSlot": "Items"}}]},
  {"name": "Player", "tag": "Player", "position": [0, 0, -20], "components": [
     {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}}, {"type": "SphereCollider"},
     {"type": "ControlPersonaje", "fields": {"logicaVida": "Player", "vidas": "Player"}},
     {"type": "LogicaVida", "fields": {"vida": 50, "vidaMax": 50}}, {"type": "Vidas"}]},
  {"template": "botin_pocion", "name": "Pocion", "position": [0, 0, 0]},
  {"template": "botin_vida", "name": "Vida", "position": [10, 0, 0]},
  {"template": "botin_oro", "name": "Oro", "position": [20, 0, 0]},
  {"template": "botin_casco_aguila", "name": "Casco", "position": [30, 0, 0]}
]})";

// Each test gets its own fixture, and so its own world, empty store and new game; amounts granted
// in one test never reach the next.
class Pickups : public ::testing::Test {
protected:
    // The store and content directory go in before the scene is loaded, since the scene's
    // templates and saved game come from them. The two singletons are picked up after that,
    // because they are components of the scene just loaded.
    Pickups() {
        world.setStore(std::make_unique<engine::MemoryStore>());
        world.setContentDir(testsupport::gameContentDir());
        testsupport::loadSceneText(world, "nivel", kLevel, "pickups_test.json");
        world.step(kFrame);  // a new game: 2 potions, 2 lives, 100 coins
        datos = GuardarYCargar::Instance.get();
        seleccion = NivelDeMapaSelect::Instance.get();
        stepFor(0.2);  // the counters show the saved game
    }

    // Steps whole frames until the given time has passed, ten of them for 0.2 seconds. The 1e-6
    // absorbs rounding in the summed frame times, which could otherwise add one more step.
    void stepFor(double seconds) {
        const double end = world.time().time + seconds;
        while (world.time().time + 1e-6 < end) world.step(kFrame);
    }
    // Puts the warrior there at once, without crossing the ground between, then runs one step so
    // that physics sees the new position and the pickup's button follows before the caller looks
    // at it.
    void walkTo(Vec3 where) {
        world.find("Player")->transform().setPosition(where);
        world.step(kFrame);
    }
    // The path must name an existing object with a Button, as nothing here checks for null.
    // Inactive objects are found too, which lets a test read a button that is still hidden.
    engine::Button& button(const std::string& path) { return *world.find(path)->getComponent<engine::Button>(); }
    std::string text(const std::string& path) { return world.find(path)->getComponent<engine::Text>()->text(); }
    // Parses what lies in the store rather than the live record, so a grant that changed memory
    // but was not saved fails the check. A record must already be stored.
    engine::json::Value saved() { return engine::json::parse(*world.store().get("datos")); }
    // Walks up to the pickup and presses its button, as a player does.
    engine::ClickResult pickUp(const std::string& name) {
        // Standing exactly on the pickup comes first, because its button refuses clicks while the
        // warrior is away.
        walkTo(world.find(name)->transform().position());
        return engine::clickPath(world, name + "/Recoger");
    }

    engine::World world;
    // Borrowed from the scene: the world owns both components, and the pointers hold only as long
    // as that scene does.
    GuardarYCargar* datos = nullptr;
    NivelDeMapaSelect* seleccion = nullptr;
};

// The potion lies at the origin and the warrior starts 20 units off. Standing at (1, 0, 0.5) he is
// about 1.1 units from the potion but 9 from the life at x = 10, so one button shows and the other
// stays hidden.
TEST_F(Pickups, TheButtonShowsAndWorksOnlyWhileTheWarriorStandsByThePickup) {
    GameObject& boton = *world.find("Pocion/Recoger");
    EXPECT_FALSE(boton.activeInHierarchy());
    EXPECT_FALSE(button("Pocion/Recoger").interactable());
    EXPECT_NE(engine::clickPath(world, "Pocion/Recoger"), engine::ClickResult::Clicked);

    // The second round shows that walking away resets the pickup instead of using it up: the
    // button has to come back on a later visit.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez == 0 ? "first visit" : "back again");
        walkTo({1, 0, 0.5f});
        EXPECT_TRUE(boton.activeInHierarchy());
        EXPECT_TRUE(button("Pocion/Recoger").interactable());
        EXPECT_FALSE(world.find("Vida/Recoger")->activeInHierarchy()) << "only the pickup at hand";
        walkTo({0, 0, -20});
        EXPECT_FALSE(boton.activeInHierarchy());
        EXPECT_FALSE(button("Pocion/Recoger").interactable());
    }
    EXPECT_EQ(2, datos->pocionHP) << "nothing was granted";
}

TEST_F(Pickups, APotionWithNoneLeftIsSavedShownAndUnlocksThePotionButton) {
    // Zero goes into the live record and into the store, so the 1 found in both afterwards can
    // only come from this pickup.
    datos->pocionHP = 0;
    datos->GuardarDatos();
    // Locked by hand, as the test needs a button that the pickup itself must unlock.
    button("Canvas/BtnPocion").setInteractable(false);
    ASSERT_EQ(pickUp("Pocion"), engine::ClickResult::Clicked);
    EXPECT_EQ(1, datos->pocionHP);
    EXPECT_EQ(1, saved()["pocionHP"].asNumber());
    EXPECT_EQ("1", text("Canvas/Consumibles/TxtPosion"));
    EXPECT_TRUE(button("Canvas/BtnPocion").interactable());
    EXPECT_FALSE(world.find("Pocion")->activeSelf()) << "taken away";
    EXPECT_TRUE(world.events().contains("picked up a potion (potions 1)"));
    // Sounds are logged in an event channel of their own. The text is searched for as a part of
    // the event because the name of the playing source stands before it, and one match among the
    // events is enough.
    bool sonido = false;
    for (auto& e : world.events().events(engine::kSoundEvents))
        sonido |= e.text.find("plays objeto_recogido once (volume 1, pitch 1)") != std::string::npos;
    EXPECT_TRUE(sonido);
}

TEST_F(Pickups, ALifeIsSavedAndTheLivesDisplayFollows) {
    // A new game has 2 lives, so one pickup must give 3 in memory, in the store and on the
    // display.
    ASSERT_EQ(pickUp("Vida"), engine::ClickResult::Clicked);
    EXPECT_EQ(3, datos->vidas);
    EXPECT_EQ(3, saved()["vidas"].asNumber());
    EXPECT_EQ("3", text("Canvas/Vidas/TxtNumVidas"));
    EXPECT_FALSE(world.find("Vida")->activeSelf());
}

TEST_F(Pickups, GoldIsTheSelectedMapTimesItsLevel) {
    // The amount is map times level: map 10 at level 2 gives 20, map 32 at level 4 gives 128. The
    // pair 1 and 1 is the smallest amount, a single coin.
    const struct {
        int mapa, nivel;
        float monedas;
    } cases[] = {{1, 1, 1}, {10, 2, 20}, {13, 1, 13}, {32, 4, 128}};
    // The amount is asked for without picking anything up, so one pickup serves all the cases and
    // still lies there for the real one below.
    Item& oro = *world.find("Oro")->getComponent<Item>();
    for (auto& c : cases) {
        seleccion->MapaSeleccionado(c.mapa);
        seleccion->NivelSeleccionado(c.nivel);
        EXPECT_FLOAT_EQ(c.monedas, oro.CalcularCantidadDeMonedas()) << "map " << c.mapa << " level " << c.nivel;
    }
    // The loop left map 32 at level 4 selected, which would grant 128. Going back to map 13 at
    // level 1 makes the purse 100 + 13 = 113.
    seleccion->MapaSeleccionado(13);
    seleccion->NivelSeleccionado(1);
    ASSERT_EQ(pickUp("Oro"), engine::ClickResult::Clicked);
    EXPECT_FLOAT_EQ(113, datos->monedas);
    EXPECT_EQ(113, saved()["monedas"].asNumber());
    EXPECT_EQ("113", text("Monedas")) << "the coin counter follows at once";
    EXPECT_TRUE(world.events().contains("picked up 13 coins (coins 113)"));
}

TEST_F(Pickups, EquipmentIsStoredAsTheCatalogHasItUnderAFreshIdAndShownFirstInTheLevelsGrid) {
    world.find("Casco")->getComponent<Item>()->oro = true;  // an item and gold: only the item
    // Read before the pickup, since the new item must take the counter's value as it stood at that
    // moment.
    const int contId = datos->contId;
    ASSERT_EQ(pickUp("Casco"), engine::ClickResult::Clicked);
    const std::vector<gatefall::SlotInfo> items = datos->ItemsInventario();
    ASSERT_EQ(2u, items.size()) << "the starting sword and the helmet";
    // Refers into the local copy of the list, so later changes to the record do not disturb it.
    // The newest item comes first, ahead of the starting sword.
    const gatefall::SlotInfo& casco = items.front();
    EXPECT_EQ(contId, casco.id);
    EXPECT_EQ("Helm", casco.type);
    EXPECT_EQ("Casco de aguila", casco.nombre);
    EXPECT_EQ(1, casco.lvl);
    EXPECT_EQ(2, casco.tier);
    EXPECT_EQ("Prob Crit", casco.stat1Name);
    EXPECT_FLOAT_EQ(3, casco.stat1);
    EXPECT_EQ("HP", casco.stat2Name);
    EXPECT_FLOAT_EQ(15, casco.stat2);
    EXPECT_EQ(2u, saved()["listInventario"].size());
    EXPECT_FLOAT_EQ(100, datos->monedas) << "no gold besides";

    // The grid has to show the new item without being told by the test, and in the same place as
    // the record: at the front, under the same id.
    auto* grid = world.find("Inventario")->getComponent<gatefall::Inventario>();
    ASSERT_FALSE(grid->slots().empty());
    EXPECT_EQ("Casco de aguila", grid->slots().front()->nombre);
    EXPECT_EQ(contId, grid->slots().front()->id);
    EXPECT_FALSE(world.find("Casco")->activeSelf());
    EXPECT_TRUE(world.events().contains("picked up Casco de aguila (level 1)"));
}

TEST_F(Pickups, EquipmentIsKeptEvenWhereTheScreenHasNoGridForIt) {
    // Takes the grid away from the game screen, so the pickup finds nothing to refresh. The record
    // must receive the helmet all the same.
    gatefall::ControladorCanvas::Instance->inventarioGame = nullptr;
    ASSERT_EQ(pickUp("Casco"), engine::ClickResult::Clicked);
    ASSERT_EQ(2u, datos->ItemsInventario().size());
    EXPECT_EQ("Casco de aguila", datos->ItemsInventario().front().nombre);
}

TEST_F(Pickups, APickupOfNoKindOnlyGoesAway) {
    // The whole stored text is compared, so a change to any field of the record would show, not
    // just one to coins, lives or potions.
    const std::string antes = *world.store().get("datos");
    GameObject& vacio = world.createObject("Vacio");
    // An Item with nothing set has no button of its own here, so its action is called directly.
    vacio.addComponent<Item>().InteraccionConelItem();
    EXPECT_FALSE(vacio.activeSelf());
    EXPECT_EQ(antes, *world.store().get("datos"));
}

TEST_F(Pickups, AFlaggedPickupGrantsOnlyTheFirstOfItsKinds) {
    Item& todo = *world.find("Pocion")->getComponent<Item>();
    // The template already marks this pickup as a potion; now it is a life and gold too. Potion
    // comes before both, so potions go from 2 to 3 while lives stay at 2 and coins at 100.
    todo.vida = todo.oro = true;
    todo.InteraccionConelItem();
    EXPECT_EQ(3, datos->pocionHP);
    EXPECT_EQ(2, datos->vidas);
    EXPECT_FLOAT_EQ(100, datos->monedas);
}

// Loot lying in a level tells its tier at a glance: every piece of equipment stands in a
// glowing ring of its tier's colour, the piece's own, one colour to a tier and none shared
// by two; potions, lives and gold have none.
TEST(LootByTier, EachItemsPickupStandsInARingOfItsTiersColour) {
    namespace fs = std::filesystem;
    // Works on the template files themselves, with no world or scene, so a newly added piece of
    // loot is checked as soon as its file is there.
    const fs::path content = testsupport::gameContentDir();
    // Static because the lookup below returns references: the stand-for-nothing value has to
    // outlive the call that hands it out.
    static const engine::json::Value kNothing;
    // A field of an object, or nothing: a missing one fails the comparison that reads it.
    auto at = [](const engine::json::Value& o, const char* key) -> const engine::json::Value& {
        const engine::json::Value* v = o.isObject() ? o.find(key) : nullptr;
        return v ? *v : kNothing;
    };
    auto text = [&](const engine::json::Value& o, const char* key) {
        return at(o, key).isString() ? at(o, key).asString() : std::string();
    };
    // Gives the fields of the first component of that type, or null when there is none. A
    // component without fields yields the empty value instead, so callers still check what they
    // got. The pointer leads into the object passed in, which must stay alive while it is used.
    auto componentOf = [&](const engine::json::Value& o, const std::string& type) -> const engine::json::Value* {
        if (!at(o, "components").isArray()) return nullptr;
        for (const engine::json::Value& c : at(o, "components").asArray())
            if (text(c, "type") == type) return &at(c, "fields");
        return nullptr;
    };
    std::map<int, std::string> colourOfTier;
    int items = 0, others = 0;
    for (const auto& entry : fs::directory_iterator(content / "templates")) {
        const std::string file = entry.path().filename().string();
        // Searching backwards from position 0 can match only at the start, so this keeps the files
        // whose names begin with the prefix.
        if (file.rfind("botin_", 0) != 0) continue;
        SCOPED_TRACE(file);
        const engine::json::Value pickup = engine::readJsonFile(entry.path(), file);
        const engine::json::Value* ring = nullptr;
        if (at(pickup, "children").isArray())
            for (const engine::json::Value& child : at(pickup, "children").asArray())
                if (text(child, "name") == "Aro") ring = &child;
        const engine::json::Value* item = componentOf(pickup, "Item");
        ASSERT_NE(nullptr, item);
        // A slotInfo field is what tells equipment from the rest; a pickup without one must have
        // no ring.
        const engine::json::Value* slotInfo = item->isObject() ? item->find("slotInfo") : nullptr;
        if (!slotInfo) {
            ++others;
            EXPECT_EQ(nullptr, ring) << "only equipment is marked";
            continue;
        }
        ++items;
        // The tier is not in the pickup but in the slot template it names, so that second file is
        // read: a template called "x" is x.json in the same directory.
        const std::string plantilla = text(*slotInfo, "template");
        const engine::json::Value slot = engine::readJsonFile(content / "templates" / (plantilla + ".json"), plantilla);
        const engine::json::Value* slotFields = componentOf(slot, "Slot");
        ASSERT_NE(nullptr, slotFields);
        ASSERT_TRUE(at(*slotFields, "tier").isNumber());
        const int tier = static_cast<int>(at(*slotFields, "tier").asNumber());
        ASSERT_NE(nullptr, ring) << "no ring";
        const engine::json::Value* look = componentOf(*ring, "MeshFilter");
        ASSERT_NE(nullptr, look);
        EXPECT_EQ("meshes/botin_aro", text(*look, "mesh"));
        const engine::json::Value* ringLook = componentOf(*ring, "MeshRenderer");
        const engine::json::Value* ownLook = componentOf(pickup, "MeshRenderer");
        ASSERT_TRUE(ringLook && ownLook);
        // The ring's colour is the piece's seven characters followed by two more for its
        // transparency: "#102030" on the piece goes with "#10203080" on the ring.
        const std::string colour = text(*ringLook, "color"), own = text(*ownLook, "color");
        ASSERT_EQ(9u, colour.size()) << "a little see-through: " << colour;
        EXPECT_EQ(own, colour.substr(0, 7)) << "the piece's own colour";
        // The first piece of a tier enters its colour; emplace leaves an existing entry alone, so
        // later pieces of the tier are compared with that first one. From here to the end of the
        // block, "at" is the map entry and hides the lookup above.
        auto [at, fresh] = colourOfTier.emplace(tier, colour);
        EXPECT_EQ(at->second, colour) << "one colour to tier " << tier;
    }
    // The counts keep the loop honest: with no matching files it would run zero times and every
    // check inside it would pass. The three others are the potion, the life and the gold.
    EXPECT_GE(items, 19);
    EXPECT_EQ(3, others);
    ASSERT_EQ(2u, colourOfTier.size());
    EXPECT_NE(colourOfTier[1], colourOfTier[2]) << "tiers told apart";
}

}  // namespace pickupstest
