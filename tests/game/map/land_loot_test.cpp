// The campaign's loot: every reward object of every land's route, mission and final blocks
// holds an item spot over the whole catalog (gold otherwise) and an extra spot, and a
// reward that switches on in a land drops pickups whose buttons a click can reach.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/core/random.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "engine/ui/ui.hpp"
#include "game/interface/item.hpp"
#include "game/map/nivel_de_mapa_select.hpp"
#include "tests/support/scenes.hpp"

namespace landloottest {

namespace fs = std::filesystem;
namespace json = engine::json;
using engine::GameObject;

// The pointer leads into the parsed document itself, so the document must outlive it. Only direct
// children are searched and the first of that name wins; a missing children list and an unmatched
// name both give null.
const json::Value* Hijo(const json::Value& o, const std::string& name) {
    if (const json::Value* cs = o.find("children"))
        for (const auto& c : cs->asArray())
            if (const json::Value* n = c.find("name"); n && n->asString() == name) return &c;
    return nullptr;
}

// Takes the first component of the type. Each component entry looked at must have a type, which is
// read unchecked, while an object with no components gives null.
const json::Value* Campos(const json::Value& o, const std::string& type) {
    if (const json::Value* cs = o.find("components"))
        for (const auto& c : cs->asArray())
            if (c.find("type")->asString() == type) return c.find("fields");
    return nullptr;
}

TEST(LandLoot, EveryRewardObjectHoldsBothLootSpotsOverTheWholeCatalog) {
    const fs::path templates = testsupport::gameContentDir() / "templates";
    std::set<std::string> catalogo;
    for (const auto& e : fs::directory_iterator(templates)) {
        const std::string n = e.path().stem().string();
        // The loot template's name comes from the item's by cutting the five characters of
        // "item_": item_x asks for botin_x. A new item template therefore needs its entry at every
        // reward spot before this test passes.
        if (n.starts_with("item_")) catalogo.insert("botin_" + n.substr(5));
    }
    ASSERT_GE(catalogo.size(), 19u);
    int bloques = 0;
    for (const auto& e : fs::directory_iterator(templates)) {
        const std::string n = e.path().stem().string();
        if (!n.starts_with("bloque_") || n.ends_with("_inicio")) continue;
        SCOPED_TRACE(n);
        ++bloques;
        const json::Value doc = engine::readJsonFile(e.path(), n);
        const json::Value* recompensa = Hijo(doc, "Recompensa");
        ASSERT_NE(nullptr, recompensa);
        const json::Value* botin = Hijo(*recompensa, "Botin");
        ASSERT_NE(nullptr, botin);
        const json::Value* spot = Campos(*botin, "SpawnerItemPorNivel");
        ASSERT_NE(nullptr, spot);
        std::set<std::string> nombres;
        for (const auto& t : spot->find("objetos_Posibles")->asArray()) nombres.insert(t.find("template")->asString());
        // Sets compare whatever the order of the entries, and a missing item fails as surely as
        // one the catalog doesn't know. The weights belong to the objects by position, which is
        // why both lists must also have one length.
        EXPECT_EQ(catalogo, nombres);
        EXPECT_EQ(spot->find("objetos_Posibles")->size(), spot->find("probabilidades_Objetos")->size());
        EXPECT_EQ("botin_oro", spot->find("itemOro")->find("template")->asString());
        const json::Value* extra = Hijo(*recompensa, "BotinExtra");
        ASSERT_NE(nullptr, extra);
        ASSERT_NE(nullptr, Campos(*extra, "SpawnObjRamdon"));
    }
    EXPECT_EQ(27, bloques) << "nine lands of route, mission and final blocks";
}

TEST(LandLoot, AClearedBlocksRewardDropsPickupsWithButtonsOfTheirOwn) {
    engine::World world;
    world.setStore(std::make_unique<engine::MemoryStore>());
    world.setContentDir(testsupport::gameContentDir());
    engine::loadSceneList(world);
    engine::random().seed(4);
    world.createObject("Seleccion").addComponent<gatefall::NivelDeMapaSelect>();
    world.step(1.0f / 60);
    // The step before this lets the selection start, so that its Instance can be used. The level
    // is chosen before the land loads, so the spots find level 4 when they are switched on.
    gatefall::NivelDeMapaSelect::Instance->NivelSeleccionado(4);
    world.loadScene("selva");
    world.step(1.0f / 60);

    // Every reward of the maze switched on at once, as if each block had just been won.
    std::vector<GameObject*> recompensas;
    for (const auto& root : world.activeScene().roots())
        if (GameObject* r = root->find("Recompensa")) recompensas.push_back(r);
    // Without a lower bound the loops below would pass on a scene that had no rewards at all.
    ASSERT_GE(recompensas.size(), 3u);
    for (GameObject* r : recompensas) r->setActive(true);
    world.step(1.0f / 60);

    int pickups = 0;
    for (GameObject* r : recompensas) {
        GameObject* botin = r->find("Botin");
        ASSERT_NE(nullptr, botin);
        EXPECT_LE(botin->childCount(), 1u) << "one drop at most";
        for (GameObject* spot : {botin, r->find("BotinExtra")})
            for (const auto& drop : spot->children()) {
                ++pickups;
                ASSERT_NE(nullptr, drop->getComponent<gatefall::Item>()) << drop->name();
                const std::string boton = drop->path() + "/Recoger";
                // A click finds its button by path. Two drops with the same path would both
                // resolve to one button, so the path of each drop is looked up in the world and
                // compared with the drop's own child.
                EXPECT_EQ(drop->find("Recoger"), world.find(boton)) << boton << " reaches its own button";
                EXPECT_TRUE(engine::isButtonPath(world, boton)) << boton;
            }
    }
    // An item spot that misses its item draw gives gold instead, so almost every Botin holds one
    // pickup, and what the extra spots place comes on top.
    EXPECT_GE(pickups, static_cast<int>(recompensas.size())) << "at level 4 most spots drop something";
}

}  // namespace landloottest
