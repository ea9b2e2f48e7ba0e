// The inventory grid and the slot widget: the grid mirrors the saved inventory newest
// first in slots it reuses, a gained item lands first under its stored id, and a touch
// goes to the screen the slot's kind names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/interface/inventory_screens.hpp"

namespace inventorytest {

using gatefall::SlotInfo;

// Path of the item list's grid in the scene that screensScene builds. Its slot objects sit one
// level further down, under Holder.
const std::string kGrid = "Canvas/Items/Grid";

// Each item has a different type, so a type filter can pick out exactly one. All three come from
// item() with id 0, so they need conIds before a test can tell them apart by id.
std::vector<SlotInfo> tres() {
    return {item("Anillo", "Anillo de jade", 1, 2, 10, 3, 12), item("Arma", "Tlahuitolli", 2, 1, 16, 25, 2),
            item("Helm", "Casco de jaguar", 1, 1, 2, 10, 6)};
}

// Gives each item its list position as id before storing. With three items the ids are 0, 1 and 2,
// record() writes contId 3 as the next free id, and the worn weapon, idArma 1, is the bow in
// second place.
std::string conIds(std::vector<SlotInfo> items) {
    for (std::size_t i = 0; i < items.size(); ++i) items[i].id = static_cast<int>(i);
    return record(items, R"("monedas":150,"mapas":3,"idArma":1)");
}

TEST_F(Screens, TheGridShowsTheStoredOrderAndHidesWhatTheFilterLeavesOut) {
    open(conIds(tres()));
    const std::vector<std::string> todos = {"Anillo de jade@0", "Tlahuitolli@1", "Casco de jaguar@2"};
    EXPECT_EQ(showing(kGrid), todos);
    EXPECT_EQ(grid(kGrid).slots().size(), 3u);
    EXPECT_EQ(slotOf(kGrid, 1).lvl, 2);
    EXPECT_EQ(slotOf(kGrid, 1).tipoSlot, "Items");
    // Slot objects are numbered from 1 while slots() is indexed from 0, so Slot1 is slotOf(kGrid,
    // 0), here the ring.
    EXPECT_EQ(at<engine::Image>(kGrid + "/Holder/Slot1").sprite(), "items/anillo_jade") << "icon 12 of the shared table";

    struct Case {
        const char* filtro;
        std::vector<std::string> shown;
    };
    // The cases run one after another on the same grid, so each filter has to replace the one
    // before. The match is exact and case-sensitive: "Arma" finds the bow, "arma" finds nothing.
    // The empty filter comes last to prove that slots hidden by two empty results come back.
    for (const Case& c : {Case{"Arma", {"Tlahuitolli@1"}}, Case{"Anillo", {"Anillo de jade@0"}},
                          Case{"Botas", {}}, Case{"arma", {}}, Case{"", todos}}) {
        grid(kGrid).OrdenarGrid(c.filtro);
        EXPECT_EQ(showing(kGrid), c.shown) << "filter '" << c.filtro << "'";
    }
    EXPECT_EQ(grid(kGrid).slots().size(), 3u) << "filtering makes no slots";
}

TEST_F(Screens, SlotsAreReusedAndSurplusSlotsHiddenWhenTheInventoryShrinks) {
    open(conIds(tres()));
    // The address is kept, not a copy, so the later comparison proves that the same Slot object
    // was refilled.
    const gatefall::Slot* primero = &slotOf(kGrid, 0);
    datos().BorrarItem(0);
    // The argument is an id, not a position: the list already has only two entries here, and id 2
    // still finds the helmet.
    datos().BorrarItem(2);
    grid(kGrid).OrdenarGrid("");
    EXPECT_EQ(showing(kGrid), std::vector<std::string>{"Tlahuitolli@1"});
    EXPECT_EQ(grid(kGrid).slots().size(), 3u);
    EXPECT_EQ(&slotOf(kGrid, 0), primero) << "the first slot now shows the bow";

    // Emptied by hand (no sale): every slot hides.
    datos().listInventario.clear();
    // The list was changed behind the grid's back, so the grid has to be told to read it again.
    grid(kGrid).OrdenarGrid("");
    EXPECT_TRUE(showing(kGrid).empty());
}

// Here the grid is its own slotHolder and already has two children. Three items therefore need
// just one new slot, which must be called Slot3 to continue the numbering.
TEST_F(Screens, SlotsLaidOutBeforehandAreTheGridsFirstAndNewOnesAreNumberedOn) {
    world.setContentDir(testsupport::gameContentDir());
    // The record goes into the store before the scene loads, in the same order as open(), so the
    // saved game starts from it.
    world.store().set("datos", conIds(tres()));
    testsupport::loadSceneText(world, "menu", R"({"objects": [
        {"name": "GuardarYCargar", "components": [{"type": "GuardarYCargar"}]},
        {"name": "Grid", "components": [{"type": "Inventario", "fields": {"slotHolder": "Grid",
            "slotVacio": {"template": "slot_vacio"}, "tipoSlot": "Items"}}],
         "children": [{"template": "slot_vacio", "name": "Slot1"}, {"template": "slot_vacio", "name": "Slot2"}]}]})");
    run(0.2f);
    EXPECT_EQ(showing("Grid"), (std::vector<std::string>{"Anillo de jade@0", "Tlahuitolli@1", "Casco de jaguar@2"}));
    EXPECT_EQ(at<gatefall::Slot>("Grid/Slot2").nombre, "Tlahuitolli");
    EXPECT_EQ(at<gatefall::Slot>("Grid/Slot3").nombre, "Casco de jaguar");
    // Three children, not five: the two laid out by hand were filled and not left beside new ones.
    EXPECT_EQ(world.find("Grid")->childCount(), 3u);
}

TEST_F(Screens, AGainedItemIsStoredFirstUnderItsOwnIdAndClearsTheFilter) {
    open(conIds(tres()));
    // With this filter still on, only the helmet would show. The gained item is of type Botas, so
    // seeing all four items afterwards proves the filter was dropped.
    grid(kGrid).OrdenarGrid("Helm");
    const gatefall::Slot& premio = *world.assets().templateObject("item_cactli").getComponent<gatefall::Slot>();
    ASSERT_EQ(premio.id, 0) << "a prize template's own id is never used";
    // The prize's id 0 would clash with the ring's. The stored item takes contId, 3, instead, and
    // contId moves on to 4.
    grid(kGrid).AddItem(premio);
    EXPECT_EQ(showing(kGrid),
              (std::vector<std::string>{"Cactli@3", "Anillo de jade@0", "Tlahuitolli@1", "Casco de jaguar@2"}));
    EXPECT_EQ(datos().contId, 4);
    const SlotInfo guardado = *datos().BuscarItem(3);
    EXPECT_EQ(guardado.type, "Botas");
    EXPECT_FLOAT_EQ(guardado.stat1, 0.2f);
    EXPECT_EQ(guardado.icon, 10);
    EXPECT_EQ(slotOf(kGrid, 0).tipoSlot, "Items") << "the grid's kind, not the prize's";
}

TEST_F(Screens, AGridNeverShownStillKeepsWhatItGains) {
    world.setContentDir(testsupport::gameContentDir());
    // The free function needs its namespace here: inside a test of this fixture, plain grid finds
    // the member that looks up a grid by path.
    testsupport::loadSceneText(world, "nivel", R"({"objects": [
        {"name": "GuardarYCargar", "components": [{"type": "GuardarYCargar"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
          {"name": "Inventario", "active": false, "children": [)" + inventorytest::grid("Canvas/Inventario", "Grid", "Items") + R"(]}]}]})");
    run(0.2f);
    // The screen is still inactive, yet the lookup finds the grid and the item must reach the
    // saved game at once. The slots are only checked after the screen is switched on.
    gatefall::Inventario& enNivel = grid("Canvas/Inventario/Grid");
    enNivel.AddItem(*world.assets().templateObject("item_brazales").getComponent<gatefall::Slot>());
    EXPECT_EQ(datos().ItemsInventario().front().nombre, "Brazales");
    world.find("Canvas/Inventario")->setActive(true);
    run(0.2f);
    // No record was stored, so this is a new game whose starting sword has id 0; the gained item
    // gets id 1 and goes in front.
    EXPECT_EQ(showing("Canvas/Inventario/Grid"), (std::vector<std::string>{"Brazales@1", "Macuahuitl@0"}));
}

TEST_F(Screens, ASlotWithoutAnItemShowsTheEmptyPictureButStillItsLevel) {
    open();
    gatefall::Slot& s = at<gatefall::Slot>("Canvas/Items/Sel");
    struct Case {
        int icon;
        const char* sprite;
        bool badge;
    };
    // Only a negative icon means no item: 0 is a real picture. 99 lies outside the icon table, so
    // it falls back to the empty picture but keeps its level badge. The level text is written in
    // each case, even under a hidden badge.
    for (const Case& c : {Case{-1, "items/vacio", false}, Case{0, "items/macuahuitl", true},
                          Case{14, "items/collar_xolo", true}, Case{99, "items/vacio", true}}) {
        s.icon = c.icon;
        s.lvl = 4;
        // Setting the fields changes nothing on screen until this call redraws the slot.
        s.UpdateSlot();
        EXPECT_EQ(at<engine::Image>("Canvas/Items/Sel").sprite(), c.sprite) << c.icon;
        EXPECT_EQ(world.find("Canvas/Items/Sel/Nivel")->activeSelf(), c.badge) << c.icon;
        EXPECT_EQ(shown("Canvas/Items/Sel/Nivel/Txt"), "4");
    }
}

TEST_F(Screens, ATouchGoesToTheScreenItsSlotKindNames) {
    // The item's kind decides the equip field on either equipment screen; which screen
    // took the touch shows by the picker it closes.
    struct Case {
        const char* kind;
        int seleccion;  // the sale panel's selection afterwards
        int arriba;     // the promotion's upper slot
        int casco;
        bool cierraGuerrero, cierraPerro;
    };
    // Item 7 is a helmet, so both equipment kinds put it in idCasco; they differ in the picker
    // that closes. The empty kind and the lower-case "items" match no screen and leave everything
    // as it was.
    const Case cases[] = {
        {"Items", 7, -1, -1, false, false},      {"Promocion", -100, 7, -1, false, false},
        {"Equipo", -100, -1, 7, true, false},    {"EquipoXolot", -100, -1, 7, false, true},
        {"", -100, -1, -1, false, false},        {"items", -100, -1, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Clears what the previous case equipped, so each case starts from its own record.
        world.store().removeAll();
        SlotInfo casco = item("Helm", "Casco de jaguar", 1, 1, 2, 10, 6);
        casco.id = 7;
        open(record({casco}, R"("monedas":0,"mapas":1,"idArma":-1)"));
        // Gives the upper slot a known value, so that 7 can only come from this touch.
        at<gatefall::Slot>("Canvas/Promo/Up").id = -1;
        // Both pickers must be open beforehand, or one that was already closed would look as if
        // the touch had closed it.
        world.find("Canvas/Equipo/Picker")->setActive(true);
        world.find("Canvas/Perro/Picker")->setActive(true);
        // The same slot of the warrior's picker serves every case with its kind overwritten, which
        // shows that the kind decides the route and not the grid the slot sits in.
        gatefall::Slot& tocado = slotOf("Canvas/Equipo/Picker", 0);
        tocado.tipoSlot = c.kind;
        tocado.InteraccionItem();
        EXPECT_EQ(at<gatefall::Interfaz_Items>("Canvas/Items").idItemActual, c.seleccion);
        EXPECT_EQ(at<gatefall::Slot>("Canvas/Promo/Up").id, c.arriba);
        EXPECT_EQ(datos().idCasco, c.casco);
        EXPECT_EQ(datos().idCollarXolot, -1);
        EXPECT_EQ(world.find("Canvas/Equipo/Picker")->activeSelf(), !c.cierraGuerrero);
        EXPECT_EQ(world.find("Canvas/Perro/Picker")->activeSelf(), !c.cierraPerro);
    }
}

TEST_F(Screens, TheCoinCounterShowsWholeCoinsZeroIncluded) {
    struct Case {
        float monedas;
        const char* texto;
    };
    // Coins are rounded to the nearest whole number, not cut off: 12.6 shows 13 and 0.4 shows 0.
    // Zero is still written out and does not leave the text blank.
    for (const Case& c : {Case{0, "0"}, Case{0.4f, "0"}, Case{150, "150"}, Case{12.6f, "13"}}) {
        world.store().removeAll();
        open(record({item("Arma", "Macuahuitl", 1, 1, 20, 15, 0)},
                    "\"mapas\":1,\"monedas\":" + std::to_string(c.monedas)));
        EXPECT_EQ(shown("Canvas/Monedas"), c.texto) << c.monedas;
    }
}

}  // namespace inventorytest
