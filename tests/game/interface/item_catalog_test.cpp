// The item catalog against the code that reads it: every shipped item template is a slot
// widget holding an item the saved game accepts, with a picture of the shared table, and
// the names the warrior's model tables know.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/scene/assets.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "game/abilities/skin_player.hpp"
#include "game/interface/slot.hpp"
#include "game/saved/campos.hpp"
#include "game/saved/slot_info.hpp"
#include "tests/support/scenes.hpp"

namespace itemcatalogtest {

namespace fs = std::filesystem;

// Collects the template names that start with "item_", without folder or extension, ready for
// templateObject().
std::vector<std::string> itemTemplates() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(testsupport::gameContentDir() / "templates")) {
        const std::string n = e.path().stem().string();
        if (n.rfind("item_", 0) == 0) out.push_back(n);
    }
    // Directory order is unspecified; sorting makes the tests visit the templates in the same
    // order on each run.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(ItemCatalog, EveryItemTemplateIsACompleteItemTheWarriorCanShow) {
    engine::World world;
    world.setContentDir(testsupport::gameContentDir());
    const gatefall::Slot& vacio = *world.assets().templateObject("slot_vacio").getComponent<gatefall::Slot>();
    EXPECT_EQ(vacio.icon, -1);
    ASSERT_FALSE(vacio.icons.empty());
    EXPECT_EQ(vacio.icons[0], "items/macuahuitl") << "iconEspada 0 is the starting sword's picture";

    const gatefall::SkinPlayer& skin =
        *world.assets().templateObject("warrior").getComponent<gatefall::SkinPlayer>();
    // Maps each item type to the model tables that may hold its name. A weapon may be in any of
    // three, and an empty list marks types worn without a model. The keys double as the list of
    // accepted types.
    const std::map<std::string, std::vector<std::vector<std::string>>> modelos = {
        {"Arma", {skin.nameEspada, skin.nameArco, skin.nameLanza}}, {"Helm", {skin.nameCasco}},
        {"Pechera", {skin.namePechera}}, {"Pants", {skin.namePants}}, {"Guantes", {skin.nameGuantes}},
        {"Botas", {skin.nameBotas}}, {"Anillo", {}}, {"Collar", {}}, {"CollarXolot", {}}};

    const std::vector<std::string> plantillas = itemTemplates();
    // Guards against a vacuous pass: with an empty or half-filled folder the loop below would find
    // little or nothing to complain about.
    ASSERT_GE(plantillas.size(), 19u);
    std::set<std::string> tipos, nombres;
    std::set<int> iconos;
    for (const std::string& t : plantillas) {
        SCOPED_TRACE(t);
        const gatefall::Slot* s = world.assets().templateObject(t).getComponent<gatefall::Slot>();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->icons, vacio.icons) << "every slot carries the same picture table";
        // The sign is checked before the cast on the next line, because -1 as a size_t turns into
        // a huge number.
        ASSERT_GE(s->icon, 0);
        EXPECT_LT(static_cast<std::size_t>(s->icon), s->icons.size());
        // insert() reports false for a value already present, so two templates sharing an icon or,
        // on the next line, a name fail here.
        EXPECT_TRUE(iconos.insert(s->icon).second) << "a picture of its own";
        EXPECT_TRUE(nombres.insert(s->nombre).second);
        EXPECT_EQ(s->lvl, 1);
        EXPECT_GE(s->tier, 1);
        EXPECT_FALSE(s->empty);
        // nullopt means the field check found nothing to object to in the item as the saved game
        // would hold it.
        EXPECT_EQ(gatefall::campos::Revisar(s->Item(), gatefall::kCamposSlotInfo), std::nullopt);
        auto m = modelos.find(s->type);
        // An unknown type has to stop the test here, since m->second is read below.
        ASSERT_NE(m, modelos.end()) << s->type;
        tipos.insert(s->type);
        if (!m->second.empty()) {
            bool conModelo = false;
            // One hit in any table is enough, and the name must match exactly, accents and case
            // included.
            for (const auto& tabla : m->second)
                conModelo |= std::find(tabla.begin(), tabla.end(), s->nombre) != tabla.end();
            EXPECT_TRUE(conModelo) << s->nombre << " has no model in the warrior's tables";
        }
    }
    // Types get into the set only after being found among the keys, so equal sizes mean that all
    // nine have at least one item.
    EXPECT_EQ(tipos.size(), modelos.size()) << "an item for every slot the game names";
    for (const char* arma : {"Macuahuitl", "Macuahuitl iztli", "Tlahuitolli", "Tlahuitolli iztli", "Tepoztopilli",
                             "Tepoztopilli iztli"})
        EXPECT_TRUE(nombres.count(arma)) << arma;
}

// The shipped saves hold items by icon index: each must show its own item's picture.
TEST(ItemCatalog, TheShippedSavesItemsShowTheirOwnPictures) {
    engine::World world;
    world.setContentDir(testsupport::gameContentDir());
    std::map<std::string, int> iconDe;
    for (const std::string& t : itemTemplates()) {
        const gatefall::Slot& s = *world.assets().templateObject(t).getComponent<gatefall::Slot>();
        // Names work as keys because the test above requires them to be unique; a repeated one
        // would overwrite the earlier icon.
        iconDe[s.nombre] = s.icon;
    }
    for (const fs::path& save : {testsupport::testDataDir() / "strong-save.json",
                                 fs::path(GATEFALL_TEST_DIR) / "scripts" / "inventory.save"}) {
        SCOPED_TRACE(save.string());
        const engine::json::Value doc = engine::readJsonFile(save, save.string());
        for (const engine::json::Value& e : doc.find("listInventario")->asArray()) {
            // List entries are strings holding JSON, so each is parsed a second time, and the
            // result is checked before it is used.
            const std::optional<gatefall::SlotInfo> item = gatefall::SlotInfo::FromJson(e.asString());
            ASSERT_TRUE(item);
            // The name is looked up with count() first, because operator[] would add a missing one
            // with icon 0, which is the Macuahuitl's valid picture.
            ASSERT_TRUE(iconDe.count(item->nombre)) << item->nombre << " is not in the catalog";
            EXPECT_EQ(item->icon, iconDe[item->nombre]) << item->nombre;
        }
    }
}

}  // namespace itemcatalogtest
