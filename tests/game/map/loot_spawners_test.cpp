// The loot spots of a cleared block: the item spot whose chance grows with the selected
// level and falls back to gold, and the spot that places one of several objects.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/random.hpp"
#include "engine/scene/world.hpp"
#include "game/map/nivel_de_mapa_select.hpp"
#include "game/map/spawn_obj_ramdon.hpp"
#include "game/map/spawner_item_por_nivel.hpp"

namespace lootspawnerstest {

using engine::GameObject;
using engine::Quat;
using engine::Vec3;
using gatefall::NivelDeMapaSelect;
using gatefall::SpawnerItemPorNivel;
using gatefall::SpawnObjRamdon;

constexpr float kFrame = 1.0f / 60;
// Seeds whose first, and second, draw of value() is exactly 1: found once by trying seeds.
constexpr std::uint64_t kPrimeroUno = 8280086;
// Both seeds rest on the exact sequence of engine::Random. If the generator or the way value() is
// formed changes, new ones have to be searched for.
constexpr std::uint64_t kSegundoUno = 10309825;

class Spots : public ::testing::Test {
protected:
    // The templates must exist before a spot is built, because plantilla() dereferences whatever
    // the lookup gives. The step lets the selection start, and only then is its Instance read.
    Spots() {
        engine::random().seed(3);
        world.createObject("Seleccion").addComponent<NivelDeMapaSelect>();
        for (const char* n : {"Espada", "Anillo", "Oro"}) world.createTemplate(n);
        world.step(kFrame);  // the selection starts at map 1, level 1
        seleccion = NivelDeMapaSelect::Instance.get();
    }

    GameObject& plantilla(const char* n) { return *world.templates().find(n); }

    // An item spot, switched off until `activar`: a sword and a ring at weights 1 and 3,
    // and gold otherwise.
    SpawnerItemPorNivel& itemSpot(bool activar = true) {
        GameObject& o = world.createObject("Spot" + std::to_string(++spots));
        // The object stays off while its fields are filled in, so it can't drop from empty lists.
        // With `activar` false it never starts, and a test can call its methods by hand.
        o.setActive(false);
        o.transform().setPosition({4, 0, -2});
        o.transform().setRotation(Quat::yaw(30));
        auto& s = o.addComponent<SpawnerItemPorNivel>();
        s.objetos_Posibles = {&plantilla("Espada"), &plantilla("Anillo")};
        s.probabilidades_Objetos = {1, 3};
        s.itemOro = &plantilla("Oro");
        if (activar) o.setActive(true);
        return s;
    }

    // A drop's template, from its name ("Oro@4_-2": the template and the drop's place).
    static std::string kind(const GameObject& drop) { return drop.name().substr(0, drop.name().find('@')); }

    // What each spot placed, counted by template over every spot.
    std::map<std::string, int> drops() {
        std::map<std::string, int> n;
        for (auto& root : world.activeScene().roots())
            for (auto& ch : root->children()) ++n[kind(*ch)];
        // Returned by value and not const, so a test can index a template that never dropped and
        // read 0.
        return n;
    }

    engine::World world;
    NivelDeMapaSelect* seleccion = nullptr;
    int spots = 0;
};

TEST_F(Spots, TheItemChanceGrowsWithTheLevelAndIsCertainFromLevelNine) {
    const struct {
        int nivel;
        float chance;
    } table[] = {{1, 0.2f}, {2, 0.3f}, {3, 0.4f}, {4, 0.5f}, {5, 0.6f}, {6, 0.7f}, {7, 0.8f}, {8, 0.9f}};
    SpawnerItemPorNivel& s = itemSpot(false);
    for (auto& row : table) {
        seleccion->NivelSeleccionado(row.nivel);
        s.Calcular_Si_Optiene_Item();
        // The chance is 0.1 plus 0.1 for each level: 0.2 at level 1, 0.9 at level 8, and the full
        // 1 at level 9. Each call works it out again from the selected level.
        EXPECT_FLOAT_EQ(row.chance, s.probabilidad_de_SpawnItem) << "level " << row.nivel;
    }
    // From level 9 no draw, 1 included, can miss.
    for (int nivel : {9, 10, 12}) {
        seleccion->NivelSeleccionado(nivel);
        s.Calcular_Si_Optiene_Item();
        // Compared exactly rather than approximately: a chance rounded to just under 1 would let a
        // draw of 1 miss.
        EXPECT_GE(s.probabilidad_de_SpawnItem, 1.0f) << "level " << nivel;
    }
    engine::random().seed(kPrimeroUno);
    seleccion->NivelSeleccionado(9);
    EXPECT_TRUE(s.Calcular_Si_Optiene_Item()) << "a draw of exactly 1 still drops an item at level 9";
}

TEST_F(Spots, AtLevelNineEverySpotDropsAnItemAndNeverGold) {
    seleccion->NivelSeleccionado(9);
    for (int i = 0; i < 400; ++i) itemSpot();
    world.step(kFrame);
    std::map<std::string, int> n = drops();
    EXPECT_EQ(0, n["Oro"]);
    EXPECT_EQ(400, n["Espada"] + n["Anillo"]);
    // The second weight is three times the first: about 100 swords to 300 rings.
    EXPECT_NEAR(100, n["Espada"], 30);
    // With 400 draws at one in four the usual spread is about 8.7, so 30 leaves ample room, and
    // the fixed seed makes the counts repeat.
    EXPECT_NEAR(300, n["Anillo"], 30);
}

TEST_F(Spots, AtLevelOneMostSpotsDropGoldAtTheSpotsPoseAndUnderIt) {
    for (int i = 0; i < 1000; ++i) itemSpot();
    world.step(kFrame);
    std::map<std::string, int> n = drops();
    // The selection is still at level 1, where the chance is 0.2: of 1000 spots about 200 give an
    // item and 800 fall back to gold.
    EXPECT_NEAR(800, n["Oro"], 50);
    EXPECT_NEAR(200, n["Espada"] + n["Anillo"], 50);
    EXPECT_EQ(1000, n["Oro"] + n["Espada"] + n["Anillo"]) << "one drop a spot";

    GameObject& spot = *world.find("Spot1");
    ASSERT_EQ(1u, spot.childCount());
    const GameObject& drop = spot.child(0);
    EXPECT_EQ(kind(drop) + "@4_-2", drop.name()) << "named after its place, for a path of its own";
    EXPECT_NEAR(0, (drop.transform().position() - Vec3{4, 0, -2}).length(), 1e-4f);
    EXPECT_NEAR(0, engine::angleBetween(drop.transform().rotation(), Quat::yaw(30)), 0.01f);
}

TEST_F(Spots, ADrawAtTheTopOfTheWeightsPlacesNeitherAnItemNorGold) {
    seleccion->NivelSeleccionado(9);  // the first draw always drops an item; the second picks it
    engine::random().seed(kSegundoUno);
    // Building the spot draws nothing. The step then spends the first number on whether there is
    // an item and the second, exactly 1, on which. On weights 1 and 3 that lands on 4, the very
    // end of the range, which neither claims. Gold belongs to a missed first draw, so it doesn't
    // come either.
    SpawnerItemPorNivel& s = itemSpot();
    world.step(kFrame);
    EXPECT_EQ(0u, s.gameObject().childCount());

    // The same draw straight into the pick, on a spot of its own.
    SpawnerItemPorNivel& otro = itemSpot(false);
    engine::random().seed(kPrimeroUno);
    otro.SpawnObjeto();
    EXPECT_EQ(0u, otro.gameObject().childCount());
}

TEST_F(Spots, ASpotSwitchedOffAndOnAgainDropsOnlyOnce) {
    seleccion->NivelSeleccionado(9);
    SpawnerItemPorNivel& s = itemSpot();
    world.step(kFrame);
    ASSERT_EQ(1u, s.gameObject().childCount());
    for (int i = 0; i < 3; ++i) {
        s.gameObject().setActive(false);
        world.step(kFrame);
        s.gameObject().setActive(true);
        world.step(kFrame);
    }
    EXPECT_EQ(1u, s.gameObject().childCount());

    // The same for the object spot.
    GameObject& o = world.createObject("Cofre");
    auto& c = o.addComponent<SpawnObjRamdon>();
    c.objetosPosibles = {&plantilla("Oro")};
    world.step(kFrame);
    // Off and on again with no step between, unlike the item spot above, which ran a frame in each
    // state.
    o.setActive(false);
    o.setActive(true);
    world.step(kFrame);
    EXPECT_EQ(1u, o.childCount());
}

TEST_F(Spots, TheObjectSpotAlwaysPlacesAtItsInitialChanceAndNeverAtZero) {
    std::vector<SpawnObjRamdon*> siempre, nunca;
    for (int i = 0; i < 300; ++i) {
        // The fields are filled in after the component joins an active object. That works because
        // a spot places its drop only in the step that follows. `pro` is left alone here, so this
        // row tests its initial value.
        auto& a = world.createObject("Siempre").addComponent<SpawnObjRamdon>();
        a.objetosPosibles = {&plantilla("Espada"), &plantilla("Anillo"), &plantilla("Oro")};
        siempre.push_back(&a);
        auto& b = world.createObject("Nunca").addComponent<SpawnObjRamdon>();
        b.objetosPosibles = a.objetosPosibles;
        b.pro = 0;
        nunca.push_back(&b);
    }
    world.step(kFrame);
    std::map<std::string, int> n;
    for (SpawnObjRamdon* a : siempre) {
        ASSERT_EQ(1u, a->gameObject().childCount());
        ++n[kind(a->gameObject().child(0))];
    }
    for (const char* k : {"Espada", "Anillo", "Oro"}) EXPECT_NEAR(100, n[k], 30) << k << ": equally likely";
    for (SpawnObjRamdon* b : nunca) EXPECT_EQ(0u, b->gameObject().childCount());
}

TEST_F(Spots, TheObjectSpotTurnsItsDropByWholeEighthsOfATurnWhenAsked) {
    std::map<int, int> giros;
    for (int i = 0; i < 400; ++i) {
        GameObject& o = world.createObject("Prop");
        o.transform().setRotation(Quat::yaw(10));
        auto& s = o.addComponent<SpawnObjRamdon>();
        s.objetosPosibles = {&plantilla("Oro")};
        s.rotacion = true;
    }
    GameObject& fijo = world.createObject("Fijo");
    fijo.transform().setRotation(Quat::yaw(10));
    fijo.addComponent<SpawnObjRamdon>().objetosPosibles = {&plantilla("Oro")};
    world.step(kFrame);

    for (auto& root : world.activeScene().roots()) {
        if (root->name() != "Prop") continue;
        ASSERT_EQ(1u, root->childCount());
        const float yaw = root->child(0).transform().eulerAngles().y;
        const int octavo = static_cast<int>(std::lround(yaw / 45)) % 8;
        // The spot itself is turned by 10 degrees, yet the drop must stand on a multiple of 45, so
        // the random turn replaces the spot's rotation: added to it, it would give 55, not 45.
        // Taking the remainder by 360 lets 359.99 count as 0, just as the modulo by 8 does above.
        EXPECT_NEAR(0, std::remainder(yaw - 45.0f * static_cast<float>(octavo), 360.0f), 0.01f) << yaw;
        ++giros[octavo];
    }
    // With 400 drops each eighth is expected about 50 times, so one that is missing points to the
    // range of the draw and not to chance.
    EXPECT_EQ(8u, giros.size()) << "every eighth comes up";
    ASSERT_EQ(1u, fijo.childCount());
    EXPECT_NEAR(10, fijo.child(0).transform().eulerAngles().y, 0.01f) << "unturned: the spot's own rotation";
}

}  // namespace lootspawnerstest
