// The chest shop's chests, on the game's own catalog and slot templates: a purchase takes
// the price and stores a level-1 prize revealed a second later, too few coins only show the
// notice, and a locked chest opens once map 17 is unlocked.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/core/random.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "engine/ui/ui.hpp"
#include "game/interface/inventario.hpp"
#include "game/interface/loteria_cofre.hpp"
#include "game/interface/slot.hpp"
#include "game/saved/guardar_y_cargar.hpp"
#include "tests/support/scenes.hpp"

namespace chestshoptest {

using engine::GameObject;
using gatefall::GuardarYCargar;
using gatefall::LoteriaCofre;
using gatefall::Slot;
using gatefall::SlotInfo;

// Fifty steps make a second, so a wait of 0.9 is 45 steps.
constexpr float kFrame = 1.0f / 50;

// A shop of three chests sharing the coin text, the notice, the effects, the prize slot
// and the grid: an open one for 100 coins with two prizes, one for 200 locked until map 17,
// and one whose only prize is a level-5 collar.
const char* kShop = R"({"objects": [
  {"name": "Datos", "components": [{"type": "GuardarYCargar"}]},
  {"name": "Tienda", "components": [{"type": "Canvas"}], "children": [
    {"name": "Monedas", "components": [{"type": "Text"}]},
    {"name": "Aviso", "active": false},
    {"name": "Espiral", "active": false},
    {"name": "Brillo", "active": false, "components": [
       {"type": "LayoutRect", "fields": {"x": 100, "y": -100, "width": 500, "height": 700}}, {"type": "Image"},
       {"type": "TarjetaPremio", "fields": {"premio": "Tienda/Premio", "nombre": "Tienda/Brillo/Nombre",
          "estadisticas": "Tienda/Brillo/Stats", "colorTier1": "#C08040", "colorTier2": "#40C080", "duracion": 0.5}}],
     "children": [{"name": "Nombre", "components": [{"type": "Text"}]}, {"name": "Stats", "components": [{"type": "Text"}]}]},
    {"template": "slot_vacio", "name": "Premio", "active": false},
    {"template": "item_cactli", "name": "Cactli", "active": false},
    {"name": "Grid", "components": [{"type": "Inventario", "fields": {
       "slotHolder": "Tienda/Grid", "slotVacio": {"template": "slot_vacio"}, "tipoSlot": ""}}]},
    {"template": "item_collar_xolo", "name": "Collar5", "active": false,
     "override": [{"type": "Slot", "fields": {"lvl": 5}}]},
    {"name": "Cofre", "components": [{"type": "LoteriaCofre", "fields": {
       "costo": 100, "txtMonedas": "Tienda/Monedas", "slot": "Tienda/Premio", "espiral": "Tienda/Espiral",
       "brillo": "Tienda/Brillo", "inventario": "Tienda/Grid", "aviso": "Tienda/Aviso",
       "objetosPosibles": [{"template": "item_macuahuitl_iztli"}, {"template": "item_casco_aguila"}],
       "btnComprar": "Tienda/Cofre/Btn"}}],
     "children": [{"name": "Btn", "components": [{"type": "Button", "fields": {"onClick": [
       {"target": "Tienda/Cofre", "component": "LoteriaCofre", "operation": "CobrarCofre"}]}}]}]},
    {"name": "CofreOro", "components": [{"type": "LoteriaCofre", "fields": {
       "costo": 200, "txtMonedas": "Tienda/Monedas", "slot": "Tienda/Premio", "espiral": "Tienda/Espiral",
       "brillo": "Tienda/Brillo", "inventario": "Tienda/Grid", "aviso": "Tienda/Aviso", "bloqueoLvl": true,
       "objetosPosibles": [{"template": "item_anillo_jade"}], "btnComprar": "Tienda/CofreOro/Btn",
       "imgCandado": "Tienda/CofreOro/Candado", "avisoBloqueo": "Tienda/CofreOro/AvisoBloqueo"}}],
     "children": [{"name": "Btn", "components": [{"type": "Button", "fields": {"onClick": [
                    {"target": "Tienda/CofreOro", "component": "LoteriaCofre", "operation": "CobrarCofre"}]}}]},
                  {"name": "Candado", "active": false}, {"name": "AvisoBloqueo", "active": false}]},
    {"name": "CofreViejo", "components": [{"type": "LoteriaCofre", "fields": {
       "costo": 10, "slot": "Tienda/Premio", "inventario": "Tienda/Grid", "objetosPosibles": ["Tienda/Collar5"]}}]}
  ]}
]})";

// Each test gets its own world with the shop loaded and a new game begun, so coins and purchases
// do not carry over from one test to the next.
class Shop : public ::testing::Test {
protected:
    Shop() {
        // A fixed seed makes the prize draws the same on each run.
        engine::random().seed(5);
        // The empty store goes in before the scene is loaded, so the first step finds no record
        // and starts a new game.
        world.setStore(std::make_unique<engine::MemoryStore>());
        world.setContentDir(testsupport::gameContentDir());
        testsupport::loadSceneText(world, "menu", kShop, "chest_shop_test.json");
        world.step(kFrame);  // a new game: 100 coins and the starting sword
        // A borrowed pointer to the scene's own component, taken once the scene is loaded; it must
        // not be used after that scene is gone.
        datos = GuardarYCargar::Instance.get();
        stepFor(0.2);
    }

    void stepFor(double seconds) {
        // The end is measured on the world's clock, and the small margin keeps rounding in the
        // summed frame times from adding a step. A wait that is not a whole number of frames runs
        // over: 0.15 takes 8 steps, 0.16 seconds.
        const double end = world.time().time + seconds;
        while (world.time().time + 1e-6 < end) world.step(kFrame);
    }
    LoteriaCofre& chest(const std::string& name) { return *world.find("Tienda/" + name)->getComponent<LoteriaCofre>(); }
    // Asks for the whole chain of parents to be active, so an object switched on under a hidden
    // parent does not count as shown.
    bool shown(const std::string& path) { return world.find(path)->activeInHierarchy(); }
    Slot& prize() { return *world.find("Tienda/Premio")->getComponent<Slot>(); }
    // Reads the optional without a check, so a game must already have been saved.
    std::string record() { return *world.store().get("datos"); }
    // Changes the live amount and saves it too, so a record read afterwards already holds these
    // coins.
    void setCoins(float coins) {
        datos->monedas = coins;
        datos->GuardarDatos();
    }

    engine::World world;
    GuardarYCargar* datos = nullptr;
};

TEST_F(Shop, ExactlyThePriceBuysALevelOnePrizeStoredFirstAndShownASecondLater) {
    // Read before the click, because the purchase gives this number to the new item as its id.
    const int contId = datos->contId;
    ASSERT_EQ(engine::clickPath(world, "Tienda/Cofre/Btn"), engine::ClickResult::Clicked);
    EXPECT_FLOAT_EQ(0, datos->monedas);
    // No step has run since the click, so the payment was saved within the purchase itself and
    // does not wait for the reveal.
    EXPECT_EQ(0, engine::json::parse(record())["monedas"].asNumber());
    EXPECT_EQ("0", world.find("Tienda/Monedas")->getComponent<engine::Text>()->text()) << "whole coins";
    EXPECT_FALSE(shown("Tienda/Aviso"));

    const std::vector<SlotInfo> items = datos->ItemsInventario();
    // The starting sword and the new prize. New items go to the front, which is why the prize is
    // read from there.
    ASSERT_EQ(2u, items.size());
    const SlotInfo& nuevo = items.front();
    EXPECT_EQ(contId, nuevo.id) << "a fresh id, not the template's";
    EXPECT_EQ(1, nuevo.lvl);
    // The prize slot is already filled at this point, though it stays hidden until the reveal.
    EXPECT_EQ(prize().nombre, nuevo.nombre);
    EXPECT_TRUE(nuevo.nombre == "Macuahuitl iztli" || nuevo.nombre == "Casco de aguila") << nuevo.nombre;
    auto* grid = world.find("Tienda/Grid")->getComponent<gatefall::Inventario>();
    EXPECT_EQ(nuevo.nombre, grid->slots().front()->nombre) << "the grid shows it first";

    // The spiral at once; the shine and the prize a second after the purchase.
    EXPECT_TRUE(shown("Tienda/Espiral"));
    // 45 steps reach 0.9 seconds, just short of the reveal; the next wait takes 8 more and reaches
    // 1.06, just past it.
    stepFor(0.9);
    EXPECT_FALSE(shown("Tienda/Brillo"));
    EXPECT_FALSE(shown("Tienda/Premio"));
    stepFor(0.15);
    EXPECT_TRUE(shown("Tienda/Brillo"));
    EXPECT_TRUE(shown("Tienda/Premio"));
}

// Runs the card without a purchase: the prize slot is filled by hand and the card is switched on.
// Stats grow with the level, so the collar's 15 HP and 2 Def at level 1 read 45 and 6 at level 3.
TEST_F(Shop, APrizeIsRevealedOnACardInItsTiersColourWithItsNameAndWhatItGivesAtItsLevel) {
    const struct {
        const char* plantilla;
        int lvl;
        const char* nombre;
        const char* stats;
        // The tier colours from the scene text, each hex pair divided by 255: #C08040 for tier 1
        // and #40C080 for tier 2, with full alpha.
        engine::Color color;
    } kCases[] = {
        {"Tienda/Cactli", 1, "Cactli", "Lvl: 1\nVel: 0.2\nHP: 8", {0xC0 / 255.0f, 0x80 / 255.0f, 0x40 / 255.0f, 1}},
        {"Tienda/Collar5", 3, "Collar de xolo", "Lvl: 3\nHP: 45\nDef: 6", {0x40 / 255.0f, 0xC0 / 255.0f, 0x80 / 255.0f, 1}},
    };
    GameObject& card = *world.find("Tienda/Brillo");
    auto& rect = *card.getComponent<engine::LayoutRect>();
    auto& nombre = *world.find("Tienda/Brillo/Nombre")->getComponent<engine::Text>();
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.plantilla);
        // The card takes its text and restarts its entrance when it is switched on, so the slot
        // has to be changed while it is off.
        card.setActive(false);
        prize().CopiarPremio(*world.find(c.plantilla)->getComponent<Slot>());
        // Set after the copy, so that the level of this case stands whatever level the copy left
        // in the slot.
        prize().lvl = c.lvl;
        card.setActive(true);
        EXPECT_EQ(c.nombre, nombre.text());
        EXPECT_EQ(c.stats, world.find("Tienda/Brillo/Stats")->getComponent<engine::Text>()->text());
        // It comes in small and clear about its resting centre, and settles at its size.
        EXPECT_LT(rect.width(), 500 * 0.7f);
        // The x and y fields are the left and top edges and y falls downwards, so the resting
        // centre is 100 + 500 / 2 = 350 and -100 - 700 / 2 = -450. Both must hold while the card
        // is still small.
        EXPECT_FLOAT_EQ(rect.x() + rect.width() / 2, 350);
        EXPECT_FLOAT_EQ(rect.y() - rect.height() / 2, -450);
        EXPECT_FLOAT_EQ(nombre.color().a, 0);
        float last = rect.width();
        // Ten frames cover the first 0.2 of the 0.5 seconds, in which the width may pause but not
        // shrink.
        for (int i = 0; i < 10; ++i) {
            world.step(kFrame);
            EXPECT_GE(rect.width(), last) << "frame " << i;
            last = rect.width();
        }
        // Brings the total to 0.6 seconds, past the card's duration of 0.5, so the exact resting
        // values can be compared.
        stepFor(0.4);
        EXPECT_FLOAT_EQ(rect.width(), 500);
        EXPECT_FLOAT_EQ(rect.height(), 700);
        EXPECT_FLOAT_EQ(rect.x(), 100);
        EXPECT_FLOAT_EQ(rect.y(), -100);
        EXPECT_FLOAT_EQ(nombre.color().a, 1);
        EXPECT_EQ(c.color, card.getComponent<engine::Image>()->color());
    }
}

TEST_F(Shop, HalfACoinShortOnlyShowsTheNotice) {
    setCoins(99.5f);
    // Taken after setCoins has saved, so any later write that changes the record shows up as a
    // difference.
    const std::string antes = record();
    ASSERT_EQ(engine::clickPath(world, "Tienda/Cofre/Btn"), engine::ClickResult::Clicked);
    EXPECT_TRUE(shown("Tienda/Aviso"));
    EXPECT_FLOAT_EQ(99.5f, datos->monedas);
    EXPECT_EQ(antes, record()) << "nothing taken, nothing stored";
    EXPECT_FALSE(shown("Tienda/Espiral"));
    // Longer than the one-second delay, so a reveal started by mistake would have shown by now.
    stepFor(1.5);
    EXPECT_FALSE(shown("Tienda/Premio"));
}

TEST_F(Shop, APrizeStartsAtLevelOneWithItsTemplatesTierAndStats) {
    // This chest has no button, so the operation is called directly. It also names no coin text,
    // notice, spiral or shine, and the purchase has to work without them.
    chest("CofreViejo").CobrarCofre();
    const SlotInfo nuevo = datos->ItemsInventario().front();
    EXPECT_EQ("Collar de xolo", nuevo.nombre);
    EXPECT_EQ("CollarXolot", nuevo.type);
    EXPECT_EQ(1, nuevo.lvl) << "the template is at level 5";
    EXPECT_EQ(2, nuevo.tier);
    EXPECT_EQ("HP", nuevo.stat1Name);
    // The stored stat is the level-1 value of 15, not one multiplied by the template's level of 5.
    EXPECT_FLOAT_EQ(15, nuevo.stat1);
    EXPECT_EQ("Def", nuevo.stat2Name);
    EXPECT_FLOAT_EQ(2, nuevo.stat2);
    EXPECT_EQ(1, prize().lvl);
    EXPECT_FLOAT_EQ(90, datos->monedas);
}

// The cases stand on both sides of the limit: 16 is still locked and 17 is open. Coins are set
// once, and 1000 is enough for each case, so a refusal comes from the lock and not from the price.
TEST_F(Shop, ALockedChestShowsItsPadlockUntilMapSeventeenIsUnlocked) {
    setCoins(1000);
    GameObject& cofre = *world.find("Tienda/CofreOro");
    const struct {
        int mapas;
        bool abierto;
    } cases[] = {{1, false}, {16, false}, {17, true}, {30, true}};
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mapas " << c.mapas);
        datos->mapas = c.mapas;
        datos->GuardarDatos();
        // The chest settles whether it is locked when it is shown, so new progress needs it
        // switched off and on again.
        cofre.setActive(false);
        cofre.setActive(true);  // the shop shown again
        stepFor(0.12);
        EXPECT_EQ(!c.abierto, shown("Tienda/CofreOro/Candado"));
        EXPECT_EQ(!c.abierto, shown("Tienda/CofreOro/AvisoBloqueo"));
        // Counted anew in each case, because the purchase made at 17 is still in the inventory at
        // 30.
        const std::size_t antes = datos->ItemsInventario().size();
        const engine::ClickResult r = engine::clickPath(world, "Tienda/CofreOro/Btn");
        if (c.abierto) {
            EXPECT_EQ(engine::ClickResult::Clicked, r);
            EXPECT_EQ(antes + 1, datos->ItemsInventario().size());
            EXPECT_EQ("Anillo de jade", datos->ItemsInventario().front().nombre);
        } else {
            // The lock works through the button: the click is turned away there, and the inventory
            // stays as it was.
            EXPECT_EQ(engine::ClickResult::NotInteractable, r);
            EXPECT_EQ(antes, datos->ItemsInventario().size());
        }
    }
    // 1000 less two times 200; the two locked cases took nothing.
    EXPECT_FLOAT_EQ(600, datos->monedas) << "two purchases";
}

TEST_F(Shop, TwoQuickPurchasesRevealEachASecondAfterItselfAndShowTheSecondPrize) {
    setCoins(200);
    chest("Cofre").CobrarCofre();
    stepFor(0.5);
    chest("Cofre").CobrarCofre();
    // Remembered now, before either reveal, to compare with what the slot holds at the end.
    const std::string segundo = datos->ItemsInventario().front().nombre;
    // The clock is now about 1.06 seconds after the first purchase and 0.56 after the second, so
    // just the first reveal is due.
    stepFor(0.55);
    EXPECT_TRUE(shown("Tienda/Premio")) << "the first reveal";
    world.find("Tienda/Premio")->setActive(false);  // the player closes the prize view
    world.find("Tienda/Brillo")->setActive(false);
    // Passes 1.5 seconds, when the second reveal is due. It must show the prize again even though
    // the player has closed the view in between.
    stepFor(0.5);
    EXPECT_TRUE(shown("Tienda/Premio")) << "the second reveal";
    EXPECT_TRUE(shown("Tienda/Brillo"));
    EXPECT_EQ(segundo, prize().nombre);
    EXPECT_EQ(3u, datos->ItemsInventario().size());
}

TEST_F(Shop, EveryListedPrizeIsEquallyLikely) {
    // The sword listed twice beside the helmet: two swords to a helmet.
    LoteriaCofre& c = chest("Cofre");
    // The list becomes sword, helmet, sword, so a draw by position gives the sword two chances in
    // three.
    c.objetosPosibles.push_back(c.objetosPosibles.front());
    std::map<std::string, int> n;
    for (int i = 0; i < 300; ++i) {
        // Draws without going through CobrarCofre; the prize slot holds the result at once, with
        // no step needed.
        c.OpenCofre();
        ++n[prize().nombre];
    }
    // 300 draws at two in three give 200 swords and leave 100 helmets. The spread is about 8, so a
    // margin of 30 allows for chance but would catch a draw that counted the sword once, at 150
    // each.
    EXPECT_NEAR(200, n["Macuahuitl iztli"], 30);
    EXPECT_NEAR(100, n["Casco de aguila"], 30);
}

}  // namespace chestshoptest
