// The item list's detail panel and the sale: what a touched item shows, what it fetches,
// and that selling never leaves the player without a weapon or loses progress.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/interface/inventory_screens.hpp"

namespace inventorytest {

using gatefall::SlotInfo;

// A constant at namespace scope is local to its source file, so another test file can define the
// same name without a clash.
const std::string kGrid = "Canvas/Items/Grid";

// A sale takes two steps: a touch on a slot selects its item in the panel, then the panel's
// BorrarItem sells whatever is selected.
class Sale : public Screens {
protected:
    gatefall::Interfaz_Items& panel() { return at<gatefall::Interfaz_Items>("Canvas/Items"); }
    // The index is the slot's place in the grid, not the item's id.
    void touch(std::size_t i) { slotOf(kGrid, i).InteraccionItem(); }
    // -100 stands for no selection. The price is blank and not "0", because 0 is a price the panel
    // really shows for the starting sword alone.
    void expectCleared() {
        EXPECT_EQ(panel().idItemActual, -100);
        EXPECT_EQ(shown("Canvas/Items/Titulo"), "-");
        EXPECT_EQ(shown("Canvas/Items/Stats"), "Lvl: -\n-: -\n-: -");
        EXPECT_EQ(shown("Canvas/Items/Precio"), "");
        EXPECT_EQ(at<engine::Image>("Canvas/Items/Sel").sprite(), "items/vacio");
    }
};

// The sword a new game starts with, as the game gives it.
SlotInfo espadaInicial() { return SlotInfo(0, "Arma", "Macuahuitl", 1, 1, "Atk", 20, "Crit Atk", 15, 0); }

TEST_F(Sale, TheStartingWeaponShowsItsLevelStatsAndPrice) {
    // The sword is stored second, so it is reached with touch(1); with the helmet beside it, it is
    // not the last item and keeps its normal price.
    open(record({item("Helm", "Casco de jaguar", 1, 1, 2, 10, 6), espadaInicial()},
                R"("monedas":10,"mapas":2,"idArma":1)"));
    EXPECT_EQ(panel().idItemActual, -100) << "nothing selected before the first touch";
    touch(1);
    EXPECT_EQ(shown("Canvas/Items/Titulo"), "Macuahuitl");
    EXPECT_EQ(shown("Canvas/Items/Stats"), "Lvl: 1\nAtk: 20\nCrit Atk: 15");
    EXPECT_EQ(shown("Canvas/Items/Precio"), "50");
    EXPECT_EQ(at<engine::Image>("Canvas/Items/Sel").sprite(), "items/macuahuitl");
}

// Selling the last item gives the starting sword back, so that sword alone would sell over
// and over: alone, it is worth nothing. Any other last item sells at its price, once.
TEST_F(Sale, TheStartingSwordAloneSellsForNothingAndComesBack) {
    struct Case {
        const char* nombre;
        int lvl, icon;
        const char* precio;
        float monedas;  // after the sale, from 100
    };
    // The first case is the exception: name, level and being alone all match, so the sword is
    // worth 0 and the coins stay at 100. At level 2 the same sword brings 2 x 50, and another
    // weapon at level 1 brings 50.
    for (Case c : {Case{"Macuahuitl", 1, 0, "0", 100}, Case{"Macuahuitl", 2, 0, "100", 200},
                   Case{"Tlahuitolli", 1, 2, "50", 150}}) {
        SCOPED_TRACE(std::string(c.nombre) + " level " + std::to_string(c.lvl));
        world.store().removeAll();
        SlotInfo arma = espadaInicial();
        arma.nombre = c.nombre;
        arma.lvl = c.lvl;
        arma.icon = c.icon;
        open(record({arma}, R"("monedas":100,"mapas":2,"idArma":0)"));
        touch(0);
        EXPECT_EQ(shown("Canvas/Items/Precio"), c.precio);
        panel().BorrarItem();
        EXPECT_FLOAT_EQ(datos().monedas, c.monedas);
        EXPECT_EQ(showing(kGrid).size(), 1u) << "the starting sword is back";
        // The sale cleared the selection, so the returned sword has to be touched before it can be
        // sold.
        touch(0);
        EXPECT_EQ(shown("Canvas/Items/Precio"), "0");
        panel().BorrarItem();
        EXPECT_FLOAT_EQ(datos().monedas, c.monedas) << "the sword given back sells for nothing";
    }
}

TEST_F(Sale, PricesGoByLevelAndTierWithTierZeroCountingAsTwo) {
    struct Case {
        int lvl, tier, precio;
        const char* stats;
    };
    // The price is 50 x level x tier: level 10, tier 3 gives 1500. Tiers 0 and -1 both count as 2,
    // so level 2, tier -1 gives 200. The stats shown are the base values times the level, as in
    // 2.5 x 3 = 7.5.
    const Case cases[] = {{1, 1, 50, "Lvl: 1\nS1: 2.5\nS2: 10"}, {3, 2, 300, "Lvl: 3\nS1: 7.5\nS2: 30"},
                          {3, 0, 300, "Lvl: 3\nS1: 7.5\nS2: 30"}, {10, 3, 1500, "Lvl: 10\nS1: 25\nS2: 100"},
                          {2, -1, 200, "Lvl: 2\nS1: 5\nS2: 20"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lvl) + " tier " + std::to_string(c.tier));
        world.store().removeAll();
        // The sword is there so that the helmet is never the last item, which would bring the
        // starting sword back and change the list checked below.
        open(record({item("Helm", "Casco de jaguar", c.lvl, c.tier, 2.5f, 10, 6),
                     item("Arma", "Macuahuitl", 1, 1, 20, 15, 0)},
                    R"("monedas":10,"mapas":2,"idArma":1)"));
        // Both items were stored with id 0. The helmet is rewritten with id 5, so that the sale
        // finds and removes it and not the sword.
        datos().listInventario[0] = [&] {
            SlotInfo s = item("Helm", "Casco de jaguar", c.lvl, c.tier, 2.5f, 10, 6);
            s.id = 5;
            return s.ToJson();
        }();
        // The slots still hold the old id until the grid reads the list again.
        grid(kGrid).OrdenarGrid("");
        touch(0);
        EXPECT_EQ(shown("Canvas/Items/Precio"), std::to_string(c.precio));
        EXPECT_EQ(shown("Canvas/Items/Stats"), c.stats);
        panel().BorrarItem();
        EXPECT_FLOAT_EQ(datos().monedas, 10.f + c.precio);
        EXPECT_EQ(showing(kGrid), std::vector<std::string>{"Macuahuitl@0"});
        EXPECT_EQ(shown("Canvas/Monedas"), std::to_string(10 + c.precio)) << "the counter follows the sale";
        expectCleared();
        // With the selection back at -100 no stored item matches, so nothing is removed or paid.
        panel().BorrarItem();
        EXPECT_FLOAT_EQ(datos().monedas, 10.f + c.precio) << "a second press sells nothing";
    }
}

TEST_F(Sale, SellingEveryItemKeepsTheProgressAndGivesBackTheSwordWornByItsId) {
    SlotInfo arco = item("Arma", "Tlahuitolli", 2, 1, 16, 25, 2);
    arco.id = 4;
    std::string r = record({arco}, R"("monedas":500,"mapas":6,"vidas":3,"pocionHP":4,"lenguajeDefault":true,)"
                                   R"("lenguaje":1,"idArma":4)");
    // record() wrote contId 1 for the single item, below the bow's id 4. The 10 characters
    // replaced are the whole key and its value, and the next item given out will get id 5.
    r.replace(r.find(R"("contId":1)"), 10, R"("contId":5)");
    open(r);
    touch(0);
    panel().BorrarItem();
    // 500 plus the bow's price, 50 x level 2 x tier 1.
    EXPECT_FLOAT_EQ(datos().monedas, 600);
    EXPECT_EQ(datos().mapas, 6);
    EXPECT_EQ(datos().vidas, 3);
    EXPECT_EQ(datos().pocionHP, 4);
    EXPECT_EQ(datos().lenguaje, 1);
    EXPECT_EQ(showing(kGrid), std::vector<std::string>{"Macuahuitl@5"});
    EXPECT_EQ(datos().idArma, 5) << "worn by the id it was given, not 0";
    ASSERT_TRUE(datos().BuscarItem(datos().idArma));
    expectCleared();

    // The next scene loads it as it is.
    testsupport::loadSceneText(world, "otra", screensScene());
    // The new scene has its own saved-game object, which must read the stored record back without
    // adding a second sword or resetting the coins.
    run(0.2f);
    EXPECT_EQ(datos().ItemsInventario().size(), 1u);
    EXPECT_FLOAT_EQ(datos().monedas, 600);
    EXPECT_EQ(datos().idArma, 5);
    EXPECT_EQ(shown("Canvas/Equipo/Atk"), "Atk: (30-33)");
}

TEST_F(Sale, AnItemMergedAwayAfterItWasTouchedFetchesNothing) {
    open(record({item("Arma", "Macuahuitl", 1, 1, 20, 15, 0), item("Arma", "Macuahuitl", 1, 1, 20, 15, 0),
                 item("Helm", "Casco de jaguar", 1, 1, 2, 10, 6)},
                R"("monedas":0,"mapas":1,"idArma":0)"));
    // Stored ids: the record helper numbers them from 0 in list order.
    for (std::size_t i = 0; i < datos().listInventario.size(); ++i) {
        // The items were stored with id 0 each, so they are numbered 0, 1 and 2 here; otherwise
        // the touched sword could not be told from the other one.
        SlotInfo s = *SlotInfo::FromJson(datos().listInventario[i]);
        s.id = static_cast<int>(i);
        datos().listInventario[i] = s.ToJson();
    }
    grid(kGrid).OrdenarGrid("");
    touch(1);  // the second sword
    // Merges sword 1 into sword 0. The panel still has id 1 selected, although that item no longer
    // exists.
    datos().PromoverItemInventario(0, 1);
    panel().BorrarItem();
    EXPECT_FLOAT_EQ(datos().monedas, 0) << "no coins for an item that is gone";
    EXPECT_EQ(datos().ItemsInventario().size(), 2u);
    // The panel is cleared even though nothing was sold, so the stale selection cannot be used
    // again.
    expectCleared();

    // One promoted since the touch sells at its level now.
    grid(kGrid).OrdenarGrid("");
    touch(1);  // the helmet, level 1
    SlotInfo casco = *datos().BuscarItem(2);
    casco.lvl = 3;
    // After the merge the list is sword 0 and helmet 2, so the helmet is at position 1. The grid
    // is not refreshed on purpose: slot and panel still know it at level 1.
    datos().listInventario[1] = casco.ToJson();
    panel().BorrarItem();
    // The sale reads the level from the stored item: 50 x 3 = 150, where the level seen at the
    // touch would have given 50.
    EXPECT_FLOAT_EQ(datos().monedas, 150);
}

}  // namespace inventorytest
