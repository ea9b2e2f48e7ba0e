// The promotion screen: placing touched items, merging a pair one level up to level 10
// and no further, the automatic pair search and the menu's notices.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_mixer.hpp"
#include "tests/game/interface/inventory_screens.hpp"

namespace inventorytest {

using gatefall::SlotInfo;

const std::string kGrid = "Canvas/Promo/Grid";

// A record of these items with ids 0, 1, ... in list order.
std::string conIds(std::vector<SlotInfo> items, const std::string& extra = R"("monedas":0,"mapas":1,"idArma":0)") {
    // Ids given by the caller are overwritten, so the position in the list is the id: in a list of
    // three, touch(2) means the last item. The list is a copy, and the caller's own stays as it
    // was.
    for (std::size_t i = 0; i < items.size(); ++i) items[i].id = static_cast<int>(i);
    return record(items, extra);
}

// Swords that differ in level alone, so two of equal level below the cap always make a pair.
SlotInfo espada(int lvl) { return item("Arma", "Macuahuitl", lvl, 1, 20, 15, 0); }

// The accessors look their objects up by path on each call rather than keeping pointers, so they
// stay right when a test opens the screen again with another record.
class Promotion : public Screens {
protected:
    gatefall::Interfaz_Promocion& screen() { return at<gatefall::Interfaz_Promocion>("Canvas/Promo"); }
    gatefall::Slot& up() { return at<gatefall::Slot>("Canvas/Promo/Up"); }
    gatefall::Slot& down() { return at<gatefall::Slot>("Canvas/Promo/Down"); }
    bool usable() { return at<engine::Button>("Canvas/Promo/Btn").interactable(); }
    bool shine() { return world.find("Canvas/Promo/Brillo")->activeSelf(); }
    // Touches the promotion grid's slot showing the item with this id.
    void touch(int id) {
        // Empty entries and hidden slots are passed over, as a player could not touch them. The
        // first match is touched and ends the search. When none matches, the test is marked failed
        // but goes on running.
        for (const auto& s : grid(kGrid).slots())
            if (s && s->gameObject().activeSelf() && s->id == id) return s->InteraccionItem();
        ADD_FAILURE() << "no slot shows item " << id;
    }
    // Writes each stored item as name, level, "@" and id, in record order, so "Macuahuitl2@0" is a
    // level 2 sword with id 0. One comparison then covers what was merged, what was consumed and
    // how the rest is ordered.
    std::vector<std::string> stored() {
        std::vector<std::string> out;
        for (const SlotInfo& s : datos().ItemsInventario()) out.push_back(s.nombre + std::to_string(s.lvl) + "@" + std::to_string(s.id));
        return out;
    }
    // An emptied slot has id -1, not 0, because 0 is the id of a real item. Without a partner
    // below, the promote button must be off as well.
    void expectLowerEmpty() {
        EXPECT_EQ(down().id, -1);
        EXPECT_EQ(down().lvl, 0);
        EXPECT_EQ(down().icon, -1);
        EXPECT_EQ(down().type, "");
        EXPECT_FALSE(usable());
    }
};

TEST_F(Promotion, TwoEqualSwordsMakeOneOfTheNextLevelWithTheFirstTouchedId) {
    // Ids 0 and 2 are the matching swords and id 1 is the helmet between them.
    open(conIds({espada(1), item("Helm", "Casco de jaguar", 1, 1, 2, 10, 6), espada(1)}));
    touch(2);
    EXPECT_EQ(up().id, 2);
    expectLowerEmpty();
    touch(2);
    EXPECT_EQ(down().id, -1) << "the item already up cannot be its own partner";
    touch(1);
    EXPECT_EQ(up().id, 1) << "a helmet does not match: it replaces the upper item";
    // Sword 0 first pushes the helmet out of the upper slot, then sword 2 matches it and goes
    // below. The upper item is the one that is kept.
    touch(0);
    touch(2);
    EXPECT_EQ(up().id, 0);
    EXPECT_EQ(down().id, 2);
    EXPECT_TRUE(usable());
    at<engine::Button>("Canvas/Promo/Btn").click();
    // Sword 2 is consumed and sword 0 rises to level 2 under its old id. That id is also why the
    // worn weapon, stored as idArma 0, needs no change.
    EXPECT_EQ(stored(), (std::vector<std::string>{"Macuahuitl2@0", "Casco de jaguar1@1"}));
    EXPECT_EQ(up().lvl, 2);
    EXPECT_EQ(up().id, 0);
    EXPECT_TRUE(shine());
    expectLowerEmpty();
    EXPECT_EQ(showing(kGrid), (std::vector<std::string>{"Macuahuitl@0", "Casco de jaguar@1"}));
    EXPECT_EQ(showing("Canvas/Items/Grid"), showing(kGrid)) << "the sale panel's grid follows";
    EXPECT_EQ(datos().idArma, 0) << "a promoted weapon stays worn";
}

TEST_F(Promotion, AMergePlaysItsSoundOnceAtFullVolumeAndARefusalIsSilent) {
    open(conIds({espada(1), espada(1), espada(2)}));
    // Collects the log again at each call, keeping just the events that report something being
    // played.
    auto sounds = [&] {
        std::vector<std::string> out;
        for (auto& e : world.events().events(engine::kSoundEvents))
            if (e.text.find(" plays ") != std::string::npos) out.push_back(e.text);
        return out;
    };
    // Levels 1 and 2 do not match, so the second touch replaces the upper sword and the lower slot
    // stays empty. The promotion is called directly because its button is off.
    touch(0);
    touch(2);
    screen().PromocionarItem();  // a sword of another level: refused
    EXPECT_TRUE(sounds().empty());
    // Sword 1 replaces the level 2 sword left above and sword 0 goes under it, which gives a valid
    // pair and exactly one sound.
    touch(1);
    touch(0);
    screen().PromocionarItem();
    EXPECT_EQ(sounds(), std::vector<std::string>{"Efectos plays promocion once (volume 1, pitch 1)"});
}

TEST_F(Promotion, LevelsRiseUpToTenAndNoFurther) {
    struct Case {
        int lvl;
        bool merges;
    };
    // 9 is the last level that can rise, giving 10; a pair at 10 stays two separate items, both
    // unchanged.
    for (const Case& c : {Case{1, true}, Case{5, true}, Case{9, true}, Case{10, false}}) {
        SCOPED_TRACE(c.lvl);
        // Clears the record saved by the case before, so that each level starts from its own two
        // swords.
        world.store().removeAll();
        open(conIds({espada(c.lvl), espada(c.lvl)}));
        touch(0);
        touch(1);
        EXPECT_EQ(usable(), c.merges);
        // Called even when the button is off: the refusal must lie in the promotion itself, not
        // just in the button.
        screen().PromocionarItem();
        EXPECT_EQ(stored().size(), c.merges ? 1u : 2u);
        EXPECT_EQ(datos().BuscarItem(0)->lvl, c.merges ? c.lvl + 1 : c.lvl);
        if (c.lvl + 1 == 10) {
            // Nothing goes under an item at the cap: an equal one takes the upper place.
            datos().GuardanItemInventario(espada(10));
            // The added sword has id 2, since 0 and 1 were given out already. The grid is ordered
            // again so that a slot shows it and can be touched.
            grid(kGrid).OrdenarGrid("");
            touch(2);
            EXPECT_EQ(up().id, 2);
            EXPECT_EQ(down().id, -1);
            EXPECT_FALSE(usable());
            EXPECT_EQ(datos().BuscarItem(0)->lvl, 10);
        }
    }
}

// A level-10 item in the upper slot used to hold the screen until the menu was loaded
// again: no touch could replace it. Any other item now takes its place, and merges on.
TEST_F(Promotion, AnItemAtTheCapInTheUpperSlotGivesWayToTheNextTouch) {
    // Sword 0 is at the cap; helmets 1 and 2 are a pair at level 2, so their merge leaves helmet 1
    // at level 3.
    open(conIds({espada(10), item("Helm", "Casco de jaguar", 2, 1, 2, 10, 6), item("Helm", "Casco de jaguar", 2, 1, 2, 10, 6)}));
    touch(0);
    EXPECT_EQ(up().id, 0);
    touch(1);
    EXPECT_EQ(up().id, 1) << "the helmet replaces the capped sword";
    touch(2);
    EXPECT_EQ(down().id, 2);
    EXPECT_TRUE(usable());
    screen().PromocionarItem();
    EXPECT_EQ(datos().BuscarItem(1)->lvl, 3);
}

// The pair search leaves out items at the cap: Auto with a level-10 pair would place both
// and lock the screen.
TEST_F(Promotion, TheAutomaticSearchPassesOverItemsAtTheCap) {
    struct Case {
        std::vector<SlotInfo> items;
        std::optional<std::pair<int, int>> par;
    };
    // The expected pairs are ids, equal to list positions. Two capped swords give nothing; with
    // two level 9 swords after them the search goes on to 2 and 3; a capped sword between two
    // partners is skipped, giving 0 and 2.
    const Case cases[] = {
        {{espada(10), espada(10)}, std::nullopt},
        {{espada(10), espada(10), espada(9), espada(9)}, std::pair{2, 3}},
        {{espada(9), espada(10), espada(9)}, std::pair{0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items.size());
        world.store().removeAll();
        open(conIds(c.items));
        EXPECT_EQ(at<engine::Button>("Canvas/Promo/Auto").interactable(), c.par.has_value());
        EXPECT_EQ(world.find("Canvas/Avisos/A1")->activeSelf(), c.par.has_value()) << "the menu's notice agrees";
        // Calls the action itself, so the cases without a pair also show that nothing is placed
        // even when the disabled button is bypassed.
        at<gatefall::AutoPromocionar>("Canvas/Promo/Auto").AsigarItemsAslotsPromocionar();
        EXPECT_EQ(up().id, c.par ? c.par->first : -1);
        EXPECT_EQ(down().id, c.par ? c.par->second : -1);
        EXPECT_EQ(usable(), c.par.has_value());
    }
}

// Auto, Promote, Auto, Promote: each merge looks for the next pair, so the second press
// offers two items that are still there.
TEST_F(Promotion, AfterEachMergeTheAutoButtonOffersAPairThatStillExists) {
    // Four level 1 swords take three merges: 0 with 1, 2 with 3, then the two level 2 results with
    // each other.
    open(conIds({espada(1), espada(1), espada(1), espada(1)}));
    gatefall::AutoPromocionar& autoBtn = at<gatefall::AutoPromocionar>("Canvas/Promo/Auto");
    autoBtn.AsigarItemsAslotsPromocionar();
    screen().PromocionarItem();
    EXPECT_EQ(stored(), (std::vector<std::string>{"Macuahuitl2@0", "Macuahuitl1@2", "Macuahuitl1@3"}));
    EXPECT_TRUE(at<engine::Button>("Canvas/Promo/Auto").interactable());
    // The upper slot still holds the merged sword 0; the automatic pair must replace it, not go
    // under it.
    autoBtn.AsigarItemsAslotsPromocionar();
    EXPECT_EQ(up().id, 2);
    EXPECT_EQ(down().id, 3);
    screen().PromocionarItem();
    // The raised item moves to the front of the record, so 2 now stands before 0. The next search
    // therefore puts 2 on top, and the last sword keeps id 2.
    EXPECT_EQ(stored(), (std::vector<std::string>{"Macuahuitl2@2", "Macuahuitl2@0"}));
    autoBtn.AsigarItemsAslotsPromocionar();
    screen().PromocionarItem();
    EXPECT_EQ(stored(), std::vector<std::string>{"Macuahuitl3@2"});
    EXPECT_FALSE(at<engine::Button>("Canvas/Promo/Auto").interactable()) << "one item left: no pair";
}

TEST_F(Promotion, EqualNamesOfDifferentKindsArePairedBySearchButNeverByTouch) {
    // Same name and level, different type. The automatic search goes by name and level, so the
    // button and notices light up, while a touch compares the type too and refuses the pair.
    open(conIds({item("Collar", "Jade", 1, 1, 8, 4, 13), item("CollarXolot", "Jade", 1, 1, 15, 2, 14)}));
    touch(0);
    touch(1);
    EXPECT_EQ(up().id, 1) << "the kind differs: the second replaces the first";
    EXPECT_EQ(down().id, -1);
    EXPECT_TRUE(at<engine::Button>("Canvas/Promo/Auto").interactable());
    EXPECT_TRUE(world.find("Canvas/Avisos/A1")->activeSelf());
    EXPECT_TRUE(world.find("Canvas/Avisos/A2")->activeSelf());
}

TEST_F(Promotion, TheAutomaticSearchFindsTheFirstItemWithAPartner) {
    struct Case {
        std::vector<SlotInfo> items;
        std::optional<std::pair<int, int>> par;
    };
    // The first item that has a partner decides, not the pair standing closest together: in the
    // last case the swords 0 and 3 win over the helmets 1 and 2, though the helmets are
    // neighbours.
    const Case cases[] = {
        {{espada(1)}, std::nullopt},
        {{espada(1), espada(2)}, std::nullopt},
        {{espada(1), espada(1)}, std::pair{0, 1}},
        {{item("Helm", "Casco de jaguar", 1, 1, 2, 10, 6), espada(2), espada(1), espada(2)}, std::pair{1, 3}},
        {{espada(3), item("Helm", "Casco de jaguar", 1, 1, 2, 10, 6), item("Helm", "Casco de jaguar", 1, 1, 2, 10, 6), espada(3)},
         std::pair{0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items.size());
        world.store().removeAll();
        open(conIds(c.items));
        EXPECT_EQ(at<engine::Button>("Canvas/Promo/Auto").interactable(), c.par.has_value());
        EXPECT_EQ(world.find("Canvas/Promo/Auto/Efecto")->activeSelf(), c.par.has_value());
        EXPECT_EQ(world.find("Canvas/Avisos/A1")->activeSelf(), c.par.has_value());
        at<gatefall::AutoPromocionar>("Canvas/Promo/Auto").AsigarItemsAslotsPromocionar();
        EXPECT_EQ(up().id, c.par ? c.par->first : -1);
        EXPECT_EQ(down().id, c.par ? c.par->second : -1);
        EXPECT_EQ(usable(), c.par.has_value());
    }
}

TEST_F(Promotion, AStalePairPromotesNothing) {
    open(conIds({espada(1), espada(1), espada(1)}));
    gatefall::AutoPromocionar& autoBtn = at<gatefall::AutoPromocionar>("Canvas/Promo/Auto");
    autoBtn.AsigarItemsAslotsPromocionar();
    screen().PromocionarItem();
    EXPECT_EQ(stored(), (std::vector<std::string>{"Macuahuitl2@0", "Macuahuitl1@2"}));
    // The merge searched again: no pair is left, so a press places nothing, and a pair
    // that still named the consumed item 1 would promote nothing either.
    EXPECT_FALSE(at<engine::Button>("Canvas/Promo/Auto").interactable());
    // The merged sword still fills the upper slot. It is cleared by hand, so whatever stands there
    // after the press would have to come from the automatic button.
    up().id = -1;
    up().lvl = 0;
    autoBtn.AsigarItemsAslotsPromocionar();
    screen().PromocionarItem();
    EXPECT_EQ(stored(), (std::vector<std::string>{"Macuahuitl2@0", "Macuahuitl1@2"}));
    expectLowerEmpty();
    // Builds by hand a pair whose upper item 1 was consumed by the merge above. The slots look
    // like a match, so only a look into the record can refuse it; sword 2 must survive and the
    // lower slot must be emptied.
    up().id = 1;
    up().lvl = 1;
    up().nombre = "Macuahuitl";
    down().id = 2;
    down().lvl = 1;
    down().nombre = "Macuahuitl";
    screen().PromocionarItem();
    EXPECT_EQ(stored(), (std::vector<std::string>{"Macuahuitl2@0", "Macuahuitl1@2"}));
    expectLowerEmpty();
    // An upper item sold meanwhile is not raised either.
    touch(2);
    // Now the upper item is real when touched and is deleted from the record before the merge. The
    // lower slot names sword 0 with level 1, though the record has it at 2, so that the slots
    // agree; sword 0 must be neither consumed nor raised.
    up().id = 2;
    down().id = 0;
    down().lvl = 1;
    down().nombre = "Macuahuitl";
    datos().BorrarItem(2);
    screen().PromocionarItem();
    EXPECT_EQ(stored(), std::vector<std::string>{"Macuahuitl2@0"});
}

TEST_F(Promotion, TheChestNoticesFollowCoinsAndMaps) {
    struct Case {
        int mapas;
        int monedas;
        bool tienda, segundo;
    };
    // The cases stand on both sides of the limits. With 16 maps 100 coins light the shop notice;
    // with 17 maps 150 are too few and 200 are enough. The second chest's notice needs the 17 maps
    // too, so it stays dark at 16 with 150 coins.
    for (const Case& c : {Case{16, 150, true, false}, Case{17, 150, false, false}, Case{17, 200, true, true},
                          Case{1, 99, false, false}, Case{16, 100, true, false}}) {
        SCOPED_TRACE(std::to_string(c.mapas) + " maps, " + std::to_string(c.monedas) + " coins");
        world.store().removeAll();
        // This text replaces the default fields instead of adding to them, so it has to name
        // idArma, maps and coins itself.
        open(conIds({espada(1)}, "\"idArma\":0,\"mapas\":" + std::to_string(c.mapas) +
                                     ",\"monedas\":" + std::to_string(c.monedas)));
        EXPECT_EQ(world.find("Canvas/Avisos/Tienda")->activeSelf(), c.tienda);
        EXPECT_EQ(world.find("Canvas/Avisos/Cofre2")->activeSelf(), c.segundo);
    }
}

}  // namespace inventorytest
