// The map selection: map 1, level 1, scene 0 until something chooses; one object for the
// whole run that outlives every scene load, and later copies that remove themselves.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/json.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "game/map/nivel_de_mapa_select.hpp"

namespace mapselecttest {

using gatefall::NivelDeMapaSelect;

constexpr float kFrame = 1.0f / 60;

TEST(NivelDeMapaSelect, StartsAtMap1Level1Scene0AndBothSpellingsShareEachValue) {
    engine::World world;
    auto& s = world.createObject("Seleccion").addComponent<NivelDeMapaSelect>();
    world.step(kFrame);
    EXPECT_EQ(&s, NivelDeMapaSelect::Instance.get());
    EXPECT_EQ(1, s.MapaSeleccionado());
    EXPECT_EQ(1, s.NivelSeleccionado());
    EXPECT_EQ(0, s.ScenaSeleccionada());

    s.mapaSeleccionado(12);
    s.NivelSeleccionado(4);
    s.scenaSeleccionada(3);
    EXPECT_EQ(12, s.MapaSeleccionado());
    EXPECT_EQ(4, s.nivelSeleccionado());
    EXPECT_EQ(3, s.ScenaSeleccionada());
}

TEST(NivelDeMapaSelect, TheFirstOneOutlivesSceneLoadsAndLaterOnesRemoveThemselves) {
    engine::World world;
    world.setStore(std::make_unique<engine::MemoryStore>());
    world.setContentDir(std::filesystem::path(GATEFALL_TEST_DIR) / ".." / "content");
    world.setSceneBuilder([](engine::World& w, engine::Scene& s) {
        if (s.name() == "boot") engine::loadSceneFile(w, s, w.contentDir() / "scenes" / "boot.json");
        else w.createObject("Suelo");
    });
    world.loadScene("boot");  // the first scene of the game holds the selection
    world.step(kFrame);
    NivelDeMapaSelect* first = NivelDeMapaSelect::Instance.get();
    ASSERT_NE(nullptr, first);
    first->MapaSeleccionado(7);
    first->NivelSeleccionado(3);
    first->ScenaSeleccionada(2);

    world.loadScene("level");
    world.step(kFrame);
    ASSERT_EQ(first, NivelDeMapaSelect::Instance.get()) << "survived the load";
    EXPECT_EQ(&world.survivors(), first->gameObject().scene());

    world.loadScene("boot");  // back to the menu: its selection object is a second one
    world.step(kFrame);
    EXPECT_EQ(first, NivelDeMapaSelect::Instance.get());
    EXPECT_EQ(1u, world.findObjectsOfType<NivelDeMapaSelect>().size()) << "the copy removed itself";
    EXPECT_EQ(7, first->MapaSeleccionado()) << "the choice is kept; the start ran once";
    EXPECT_EQ(3, first->NivelSeleccionado());
    EXPECT_EQ(2, first->ScenaSeleccionada());
}

}  // namespace mapselecttest
