// The warrior's and the dog's equipment screens: putting on and taking off every slot,
// and the summary numbers each screen shows (the same table a level starts from).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/interface/cambio_de_icono.hpp"
#include "tests/game/interface/inventory_screens.hpp"

namespace inventorytest {

using gatefall::SlotInfo;

// The six lines of a summary as the screen prints them, labels included, so rounding and brackets
// are tested along with the numbers.
struct Resumen {
    const char* atk;
    const char* dmgCrit;
    const char* probCrit;
    const char* hp;
    const char* def;
    const char* vel;
};

class Equipment : public Screens {
protected:
    // Reads the texts as they stand and refreshes nothing: after a change made through the other
    // screen, the caller updates this one first.
    void expectSummary(const std::string& screen, const Resumen& r) {
        EXPECT_EQ(shown(screen + "/Atk"), r.atk);
        EXPECT_EQ(shown(screen + "/DmgCrit"), r.dmgCrit);
        EXPECT_EQ(shown(screen + "/ProbCrit"), r.probCrit);
        EXPECT_EQ(shown(screen + "/Hp"), r.hp);
        EXPECT_EQ(shown(screen + "/Def"), r.def);
        EXPECT_EQ(shown(screen + "/Vel"), r.vel);
    }
    gatefall::Interfaz_Equipar& guerrero() { return at<gatefall::Interfaz_Equipar>("Canvas/Equipo"); }
    gatefall::Interfaz_EquiparPerro& perro() { return at<gatefall::Interfaz_EquiparPerro>("Canvas/Perro"); }
    gatefall::Slot& slot(const std::string& path) { return at<gatefall::Slot>(path); }
};

// The new game with its sword. The upper attack is 1.1 times the lower one, 30 * 1.1 = 33. Without
// a weapon it is 10-11 and 100%, so the sword brings 20 attack and 15% critical damage.
const Resumen kNuevo = {"Atk: (30-33)", "Crit Atk: (115%)", "Prob Crit: (0)%", "HP: (50)", "Def: (0)%", "Vel: (3.5)"};

TEST_F(Equipment, ANewGameShowsTheSwordOnBothScreens) {
    open();
    expectSummary("Canvas/Equipo", kNuevo);
    expectSummary("Canvas/Perro", kNuevo);
    EXPECT_EQ(slot("Canvas/Equipo/Arma").lvl, 1);
    EXPECT_EQ(at<engine::Image>("Canvas/Equipo/Arma").sprite(), "items/macuahuitl");
    // The other seven warrior's slots: level 0 with the empty picture is how a slot with nothing
    // in it looks.
    for (const char* s : {"Casco", "Pecho", "Pants", "Guantes", "Botas", "Anillo", "Collar"}) {
        EXPECT_EQ(slot(std::string("Canvas/Equipo/") + s).lvl, 0) << s;
        EXPECT_EQ(at<engine::Image>(std::string("Canvas/Equipo/") + s).sprite(), "items/vacio") << s;
    }
    EXPECT_EQ(slot("Canvas/Perro/CollarXolot").icon, -1);
}

// Each slot put on, at level 3 over the new game's sword, then taken off again.
TEST_F(Equipment, EverySlotPutOnAndTakenOffWithItsSummaries) {
    struct Case {
        const char* type;
        const char* slot;  // the warrior's screen's slot, or the dog's
        // The item's two stats before its level is counted. At level 3 each adds three times its
        // value: the helmet's 2 and 10 give 6% critical chance and 30 HP, so 50 becomes 80.
        float s1, s2;
        Resumen guerrero, perro;
    };
    // The dog shares the warrior's attack and both critical numbers, but not HP, defence or speed,
    // so the chest piece, pants and boots leave its summary at kNuevo. The dog's collar in turn
    // changes only the dog. The weapon replaces the sword instead of adding to it: 10 + 3 * 24 =
    // 82 and 100 + 3 * 10 = 130.
    const Case cases[] = {
        {"Helm", "Canvas/Equipo/Casco", 2, 10,
         {"Atk: (30-33)", "Crit Atk: (115%)", "Prob Crit: (6)%", "HP: (80)", "Def: (0)%", "Vel: (3.5)"},
         {"Atk: (30-33)", "Crit Atk: (115%)", "Prob Crit: (6)%", "HP: (50)", "Def: (0)%", "Vel: (3.5)"}},
        {"Pechera", "Canvas/Equipo/Pecho", 10, 5,
         {"Atk: (30-33)", "Crit Atk: (115%)", "Prob Crit: (0)%", "HP: (80)", "Def: (15)%", "Vel: (3.5)"}, kNuevo},
        {"Pants", "Canvas/Equipo/Pants", 8, 1,
         {"Atk: (30-33)", "Crit Atk: (115%)", "Prob Crit: (0)%", "HP: (74)", "Def: (3)%", "Vel: (3.5)"}, kNuevo},
        {"Guantes", "Canvas/Equipo/Guantes", 2, 1,
         {"Atk: (30-33)", "Crit Atk: (115%)", "Prob Crit: (6)%", "HP: (50)", "Def: (3)%", "Vel: (3.5)"},
         {"Atk: (30-33)", "Crit Atk: (115%)", "Prob Crit: (6)%", "HP: (50)", "Def: (0)%", "Vel: (3.5)"}},
        {"Botas", "Canvas/Equipo/Botas", 0.5f, 8,
         {"Atk: (30-33)", "Crit Atk: (115%)", "Prob Crit: (0)%", "HP: (74)", "Def: (0)%", "Vel: (5)"}, kNuevo},
        {"Anillo", "Canvas/Equipo/Anillo", 10, 3,
         {"Atk: (39-42.9)", "Crit Atk: (145%)", "Prob Crit: (0)%", "HP: (50)", "Def: (0)%", "Vel: (3.5)"},
         {"Atk: (39-42.9)", "Crit Atk: (145%)", "Prob Crit: (0)%", "HP: (50)", "Def: (0)%", "Vel: (3.5)"}},
        {"Collar", "Canvas/Equipo/Collar", 8, 4,
         {"Atk: (42-46.2)", "Crit Atk: (139%)", "Prob Crit: (0)%", "HP: (50)", "Def: (0)%", "Vel: (3.5)"},
         {"Atk: (42-46.2)", "Crit Atk: (139%)", "Prob Crit: (0)%", "HP: (50)", "Def: (0)%", "Vel: (3.5)"}},
        {"Arma", "Canvas/Equipo/Arma", 24, 10,
         {"Atk: (82-90.2)", "Crit Atk: (130%)", "Prob Crit: (0)%", "HP: (50)", "Def: (0)%", "Vel: (3.5)"},
         {"Atk: (82-90.2)", "Crit Atk: (130%)", "Prob Crit: (0)%", "HP: (50)", "Def: (0)%", "Vel: (3.5)"}},
        {"CollarXolot", "Canvas/Perro/CollarXolot", 15, 2, kNuevo,
         {"Atk: (30-33)", "Crit Atk: (115%)", "Prob Crit: (0)%", "HP: (95)", "Def: (6)%", "Vel: (3.5)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The world is shared by all cases, so the store is emptied before the screens open, to
        // give each case a new game with only the sword.
        world.store().removeAll();
        open();
        // Level 3, tier 1, the two stats and icon 5, which is the picture checked further down.
        datos().GuardanItemInventario(item(c.type, "Pieza", 3, 1, c.s1, c.s2, 5));
        // Made into a string first, because comparing two const char pointers would compare
        // addresses.
        const bool delPerro = std::string(c.type) == "CollarXolot";
        const std::string picker = delPerro ? "Canvas/Perro/Picker" : "Canvas/Equipo/Picker";
        world.find(picker)->setActive(true);
        // Fills the picker again now that the new item is saved; being the newest, it stands in
        // the first place.
        grid(picker).OrdenarGrid("");
        ASSERT_EQ(slotOf(picker, 0).nombre, "Pieza");
        slotOf(picker, 0).InteraccionItem();
        EXPECT_FALSE(world.find(picker)->activeSelf()) << "the picker closes";
        // Both screens are refreshed, since one piece can change both summaries and each shows the
        // numbers of its last update.
        perro().ActualizarInterfazEquipo();
        guerrero().ActualizarInterfazEquipo();
        expectSummary("Canvas/Equipo", c.guerrero);
        expectSummary("Canvas/Perro", c.perro);
        EXPECT_EQ(slot(c.slot).lvl, 3);
        EXPECT_EQ(at<engine::Image>(c.slot).sprite(), "items/pechera_jade") << "icon 5";

        if (delPerro) perro().DesequiparItem(c.type);
        else guerrero().DesequiparItem(c.type);
        perro().ActualizarInterfazEquipo();
        guerrero().ActualizarInterfazEquipo();
        const bool arma = std::string(c.type) == "Arma";
        // Taking off the weapon does not bring the sword back, so that case falls to the bare
        // values.
        const Resumen sinArma = {"Atk: (10-11)", "Crit Atk: (100%)", "Prob Crit: (0)%", "HP: (50)", "Def: (0)%", "Vel: (3.5)"};
        expectSummary("Canvas/Equipo", arma ? sinArma : kNuevo);
        expectSummary("Canvas/Perro", arma ? sinArma : kNuevo);
        EXPECT_EQ(slot(c.slot).lvl, 0);
        EXPECT_EQ(slot(c.slot).icon, -1);
        // The starting sword and the piece.
        EXPECT_EQ(datos().ItemsInventario().size(), 2u) << "taking off keeps the item";
    }
}

TEST_F(Equipment, ADogCollarTouchedInTheWarriorsPickerGoesOnTheDog) {
    open();
    datos().GuardanItemInventario(item("CollarXolot", "Collar de xolo", 1, 2, 15, 2, 14));
    world.find("Canvas/Equipo/Picker")->setActive(true);
    grid("Canvas/Equipo/Picker").OrdenarGrid("");
    slotOf("Canvas/Equipo/Picker", 0).InteraccionItem();
    // The id of the collar: the starting sword has 0, so the first item added gets 1.
    EXPECT_EQ(datos().idCollarXolot, 1);
    EXPECT_FALSE(world.find("Canvas/Equipo/Picker")->activeSelf());
    expectSummary("Canvas/Equipo", kNuevo);
    // The touch came from the warrior's picker, so the dog's screen is updated here before it is
    // read.
    perro().ActualizarInterfazEquipo();
    // Level 1 counts the stat once: 50 + 15.
    EXPECT_EQ(shown("Canvas/Perro/Hp"), "HP: (65)");
}

TEST_F(Equipment, AnEquippedItemSoldOrGoneLeavesItsSlotEmpty) {
    open();
    datos().GuardanItemInventario(item("Helm", "Casco de jaguar", 2, 1, 2, 10, 6));
    guerrero().EquiparItem("Helm", 1);
    // Level 2 counts the helmet's 10 HP twice: 50 + 20. Equipping updates the screen by itself,
    // with no call in between.
    EXPECT_EQ(shown("Canvas/Equipo/Hp"), "HP: (70)");
    datos().BorrarItem(1);
    guerrero().ActualizarInterfazEquipo();
    // So an id in the equipment does not mean that the item exists: the screen looks it up and
    // shows an empty slot when nothing is found.
    EXPECT_EQ(datos().idCasco, 1) << "the field keeps the id";
    EXPECT_EQ(slot("Canvas/Equipo/Casco").lvl, 0);
    expectSummary("Canvas/Equipo", kNuevo);
}

TEST_F(Equipment, TheWeaponButtonShowsTheKindOfTheEquippedWeapon) {
    struct Case {
        const char* nombre;
        const char* sprite;
    };
    // The kind comes from the weapon's name. The last name is of no known kind and must leave the
    // button's picture alone.
    for (const Case& c : {Case{"Macuahuitl", "espada"}, Case{"Tlahuitolli iztli", "arco"},
                          Case{"Tepoztopilli", "lanza"}, Case{"Palo", "antes"}}) {
        SCOPED_TRACE(c.nombre);
        world.store().removeAll();
        SlotInfo arma = item("Arma", c.nombre, 1, 1, 20, 15, 0);
        // Written straight into the store before the scene loads, so the saved game starts with
        // this weapon in hand and not with the new game's sword.
        world.store().set("datos", record({arma}, R"("mapas":1,"idArma":0)"));
        // The button begins with the picture \"antes\", so a picture left alone can be told from
        // one that was set.
        testsupport::loadSceneText(world, "icono", R"({"objects": [
            {"name": "GuardarYCargar", "components": [{"type": "GuardarYCargar"}]},
            {"name": "Btn", "components": [{"type": "Image", "fields": {"sprite": "antes"}},
              {"type": "CambioDeIcono", "fields": {"botonAModificar": "Btn", "espada_Sprite": "espada",
                                                   "arco_Sprite": "arco", "lanza_Sprite": "lanza"}}]}]})");
        run(0.1f);
        EXPECT_EQ(at<engine::Image>("Btn").sprite(), c.sprite);
    }
}

}  // namespace inventorytest
