// The level controller: the warrior's numbers from the saved equipment, the weapon kind,
// the equipment models, attack lookups, placing the warrior and the gates, camera shakes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animator.hpp"
#include "engine/render/camera.hpp"
#include "engine/core/json.hpp"
#include "engine/storage/kv_store.hpp"
#include "engine/render/render.hpp"
#include "engine/scene/world.hpp"
#include "game/abilities/datos_unidad.hpp"
#include "game/abilities/registro_de_ataques.hpp"
#include "game/abilities/skin_player.hpp"
#include "game/map/controlador_game.hpp"
#include "game/map/up_down_for_spawn.hpp"
#include "game/player/control_personaje.hpp"
#include "game/player/logica_vida.hpp"
#include "game/player/vidas.hpp"
#include "game/saved/guardar_y_cargar.hpp"
#include "game/saved/slot_info.hpp"

namespace statstest {

using engine::GameObject;
using engine::Vec3;
using gatefall::ControladorGame;
using gatefall::ControlPersonaje;
using gatefall::DatosUnidad;
using gatefall::GuardarYCargar;
using gatefall::SkinPlayer;
using gatefall::SlotInfo;
using SetPtr = std::shared_ptr<const engine::AnimatorController>;

// The tests step the world by this to let starts and removals take place, not to measure time.
constexpr float kFrame = 0.02f;

// Builds the smallest usable set: one state and the float parameter that the fixture names in
// variableMovimiento. Each call returns a separate object, so comparing two SetPtr values tells
// which set is in use, even though the contents are alike.
SetPtr animationSet(const std::string& name) {
    return std::make_shared<const engine::AnimatorController>(engine::AnimatorController::fromJson(
        engine::json::parse(R"({"parameters": [{"name": "Movimiento", "type": "float"}], "states": [{"name": "Idle", "length": 1}]})"), "animations/" + name + ".json"));
}

// The numbers the controller hands out, for comparing a whole set at once.
struct Stats {
    // The values are filled by position in statsOf, kNewGame and the slot table, so reordering
    // these fields silently shifts the numbers in all of them.
    float atackMin, atackMax, dmgCrit, probCrit, hp, def, vel;
};

Stats statsOf(const ControladorGame& g) {
    return {g.atackMin, g.atackMax, g.dmgCrit, g.probCrit, g.hp, g.def, g.vel};
}

// The checks are EXPECT, so one wrong number does not hide the others. A failure reports a line in
// this helper, not the calling test's.
void expectStats(const Stats& want, const Stats& got) {
    EXPECT_FLOAT_EQ(want.atackMin, got.atackMin);
    EXPECT_FLOAT_EQ(want.atackMax, got.atackMax);
    EXPECT_FLOAT_EQ(want.dmgCrit, got.dmgCrit);
    EXPECT_FLOAT_EQ(want.probCrit, got.probCrit);
    EXPECT_FLOAT_EQ(want.hp, got.hp);
    EXPECT_FLOAT_EQ(want.def, got.def);
    EXPECT_FLOAT_EQ(want.vel, got.vel);
}

// The starting sword is part of these: without it the controller gives attack 10 and critical
// damage 100, so the sword adds 20 and 15. The maximum attack follows from the minimum, 30 x 1.1 =
// 33.
const Stats kNewGame{30, 33, 115, 0, 50, 0, 3.5f};

// A level with a fresh saved game: the store object first, as level scenes have it, so
// its new game is set up before the controller reads the equipment.
class Level : public ::testing::Test {
protected:
    // Everything is wired before the single step at the end, because that frame computes the stats
    // and hands them to the warrior, its attacks, the animator and the models. A reference set
    // later would miss that first pass.
    Level() {
        // gtest builds a new fixture for each test, so each one gets its own store and no
        // equipment carries over.
        world.setStore(std::make_unique<engine::MemoryStore>());
        save = &world.createObject("GuardarYCargar").addComponent<GuardarYCargar>();

        GameObject& p = world.createObject("Player");
        p.setTag("Player");
        // Deliberately not the starting place: the placement test expects {0, 1, 0}, which would
        // prove nothing if the warrior already stood there.
        p.transform().setPosition({7, 3, 7});
        warrior = &p.addComponent<ControlPersonaje>();
        vida = &p.addComponent<gatefall::LogicaVida>();
        skin = &p.addComponent<SkinPlayer>();
        animator = &p.addComponent<engine::Animator>();
        // A fourth set, different from the three weapon sets, so a test can tell "left alone" from
        // "given the sword's set".
        animator->setController(sceneSet);
        warrior->logicaVida = vida;
        warrior->skinPlayer = skin;
        warrior->animator = animator;
        warrior->variableMovimiento = "Movimiento";
        // weapon() fills the skin's mesh filter through its reference parameter and returns the
        // renderer, so one call wires both the warrior and the skin.
        warrior->espadaObj = &weapon(p, "Espada", skin->espadaMeshFilter);
        warrior->arcoObj = &weapon(p, "Arco", skin->arcoMeshFilter);
        warrior->lanzaObj = &weapon(p, "Lanza", skin->lanzaMeshFilter);
        // The skin paints the same renderer whose object the warrior's reference shows or hides.
        skin->espadaMeshRenderer = warrior->espadaObj;
        skin->arcoMeshRenderer = warrior->arcoObj;
        skin->lanzaMeshRenderer = warrior->lanzaObj;
        // Names and meshes pair up by index: "Macuahuitl iztli" is entry 1, so it takes
        // meshes/macuahuitl_iztli. Both lists must keep the same order and length.
        skin->nameEspada = {"Macuahuitl", "Macuahuitl iztli"};
        skin->espadaMesh = {"meshes/macuahuitl", "meshes/macuahuitl_iztli"};
        skin->nameArco = {"Tlahuitolli", "Tlahuitolli iztli"};
        skin->arcoMesh = {"meshes/tlahuitolli", "meshes/tlahuitolli_iztli"};
        skin->nameLanza = {"Tepoztopilli", "Tepoztopilli iztli"};
        skin->lanzaMesh = {"meshes/tepoztopilli", "meshes/tepoztopilli_iztli"};
        // Indexed by level minus one: a level 2 weapon gets entry 1, materials/lvl2.
        skin->materialEmit = {"materials/lvl1", "materials/lvl2", "materials/lvl3"};
        // The multipliers differ and ControlDeMasas is set, so the tests can see that handing out
        // damage numbers overwrites neither.
        for (auto [nombre, mult] : {std::pair{"Atack1", 1.0f}, std::pair{"Giro", 2.5f}}) {
            auto& d = p.createChild(nombre).addComponent<DatosUnidad>();
            d.nombre = nombre;
            d.multiplicador = mult;
            d.ControlDeMasas = true;
            // The tests refer to these by position: 0 is Atack1 and 1 is Giro.
            warrior->ataquesPlayer.push_back(&d);
        }

        GameObject& g = world.createObject("ControladorGame");
        game = &g.addComponent<ControladorGame>();
        game->controllerEspada = swordSet;
        game->controllerArco = bowSet;
        game->controllerLanza = spearSet;
        camera = &world.createObject("Camera").addComponent<engine::CameraImpulseSource>();
        game->impulseSource = camera;

        world.step(kFrame);  // the first frame: new game, then the stats
    }

    // The object is a child of the warrior with both a filter and a renderer. The filter leaves
    // through the reference parameter, so the caller's Ref must outlive this call.
    engine::MeshRenderer& weapon(GameObject& p, const std::string& name, engine::Ref<engine::MeshFilter>& filter) {
        GameObject& o = p.createChild(name);
        filter = &o.addComponent<engine::MeshFilter>();
        return o.addComponent<engine::MeshRenderer>();
    }

    // Adds an item to the inventory and equips it in the slot named by `slot`.
    int equip(const std::string& slot, const std::string& type, const std::string& nombre, int lvl, float stat1,
              float stat2) {
        // Read before the item is added, because the item is equipped under this counter value and
        // not under the 0 passed to SlotInfo. Equipping is not followed by a recompute here: the
        // callers run ActualizarStatsPlayer themselves before checking numbers.
        const int id = save->contId;
        save->GuardanItemInventario(SlotInfo(0, type, nombre, lvl, 1, "a", stat1, "b", stat2, 0));
        save->EquiparItem(slot, id);
        return id;
    }

    // The order is sword, bow, spear, the same as WeaponCase::kind, so a kind can index the result
    // directly.
    std::vector<bool> shown() const {
        return {warrior->espadaObj->gameObject().activeSelf(), warrior->arcoObj->gameObject().activeSelf(),
                warrior->lanzaObj->gameObject().activeSelf()};
    }

    // Declared before the world, so the sets are still held here while the world is being
    // destroyed.
    SetPtr sceneSet = animationSet("scene");
    SetPtr swordSet = animationSet("sword");
    SetPtr bowSet = animationSet("bow");
    SetPtr spearSet = animationSet("spear");
    engine::World world;
    // These pointers own nothing: the objects belong to the world. A test that destroys one of
    // them must not use its pointer afterwards.
    GuardarYCargar* save = nullptr;
    ControlPersonaje* warrior = nullptr;
    gatefall::LogicaVida* vida = nullptr;
    SkinPlayer* skin = nullptr;
    engine::Animator* animator = nullptr;
    ControladorGame* game = nullptr;
    engine::CameraImpulseSource* camera = nullptr;
};

// Nothing is called here: the fixture's first frame alone must have produced the numbers and
// passed them on.
TEST_F(Level, ANewGameGivesTheStartingSwordsNumbersToTheWarriorAndItsAttacks) {
    expectStats(kNewGame, statsOf(*game));

    for (std::size_t i = 0; i < warrior->ataquesPlayer.size(); ++i) {
        SCOPED_TRACE(i);
        const DatosUnidad& d = *warrior->ataquesPlayer[i];
        EXPECT_FLOAT_EQ(30, d.damage);
        EXPECT_FLOAT_EQ(33, d.damageMax);
        EXPECT_FLOAT_EQ(0, d.probCrit);
        EXPECT_FLOAT_EQ(115, d.dmgCrit);
        EXPECT_TRUE(d.ControlDeMasas);  // the rest of each record is left alone
    }
    EXPECT_FLOAT_EQ(1.0f, warrior->ataquesPlayer[0]->multiplicador);
    EXPECT_FLOAT_EQ(2.5f, warrior->ataquesPlayer[1]->multiplicador);

    // Both the current and the maximum life are set, so the warrior begins at full health.
    EXPECT_FLOAT_EQ(50, vida->vida);
    EXPECT_FLOAT_EQ(50, vida->vidaMax);
    EXPECT_FLOAT_EQ(3.5f, warrior->velocidadDeMovimiento);
    EXPECT_FLOAT_EQ(0, warrior->def);

    // The starting weapon is a level 1 Macuahuitl, hence the sword object, the first mesh and the
    // first material.
    EXPECT_EQ((std::vector<bool>{true, false, false}), shown());
    EXPECT_EQ(swordSet, animator->controller());
    EXPECT_EQ("meshes/macuahuitl", skin->espadaMeshFilter->mesh());
    EXPECT_EQ("materials/lvl1", skin->espadaMeshRenderer->material());
}

// Each equip slot adds stat1 x lvl and stat2 x lvl to its own pair of numbers.
struct SlotCase {
    const char* slot;  // equip field, as EquiparItem names it
    const char* type;  // the item's own type: it plays no part
    int lvl;
    // Both are multiplied by lvl: a level 2 ring with 10 and 5 adds 20 to critical damage and 10
    // to minimum attack.
    float stat1, stat2;
    Stats delta;  // added to the new game's numbers (atackMax is checked as atackMin x 1.1)
};

// Each row runs on its own Level, so pieces equipped by one row do not add to the next.
class EquipSlot : public Level, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(EquipSlot, AddsBothStatsTimesTheLevelToItsOwnNumbers) {
    const SlotCase& c = GetParam();
    equip(c.slot, c.type, "Pieza", c.lvl, c.stat1, c.stat2);
    game->ActualizarStatsPlayer();

    Stats want = kNewGame;
    want.atackMin += c.delta.atackMin;
    // Recomputed from the finished minimum rather than added to the old maximum: the ring row
    // gives (30 + 10) x 1.1 = 44. That is why the atackMax column of the table stays 0.
    want.atackMax = want.atackMin * 1.1f;
    want.dmgCrit += c.delta.dmgCrit;
    want.probCrit += c.delta.probCrit;
    want.hp += c.delta.hp;
    want.def += c.delta.def;
    want.vel += c.delta.vel;
    expectStats(want, statsOf(*game));

    // The warrior and its attacks receive the recomputed numbers.
    EXPECT_FLOAT_EQ(want.hp, vida->vidaMax);
    // Current life is raised along with the maximum: with the level 3 Pechera both become 50 + 30
    // = 80.
    EXPECT_FLOAT_EQ(want.hp, vida->vida);
    EXPECT_FLOAT_EQ(want.vel, warrior->velocidadDeMovimiento);
    EXPECT_FLOAT_EQ(want.def, warrior->def);
    // Giro is checked because its multiplier is 2.5: the record must receive the plain maximum,
    // without the multiplier worked in.
    EXPECT_FLOAT_EQ(want.atackMax, warrior->ataquesPlayer[1]->damageMax);
    EXPECT_FLOAT_EQ(want.probCrit, warrior->ataquesPlayer[1]->probCrit);
}

// In each row the two products differ, so swapping stat1 and stat2 would fail: the Pechera gives 3
// x 10 = 30 life and 3 x 5 = 15 defence. Test names join slot and type because gtest needs them
// unique and Helm appears twice.
INSTANTIATE_TEST_SUITE_P(
    Stats, EquipSlot,
    ::testing::Values(
        //        slot       type       lvl  s1  s2   atackMin atackMax dmgCrit probCrit hp def vel
        SlotCase{"Pechera", "Pechera", 3, 10, 5, {0, 0, 0, 0, 30, 15, 0}},
        SlotCase{"Helm", "Helm", 2, 4, 6, {0, 0, 0, 8, 12, 0, 0}},
        SlotCase{"Guantes", "Guantes", 1, 3, 2, {0, 0, 0, 3, 0, 2, 0}},
        SlotCase{"Pants", "Pants", 2, 5, 3, {0, 0, 0, 0, 10, 6, 0}},
        SlotCase{"Botas", "Botas", 2, 0.25f, 4, {0, 0, 0, 0, 8, 0, 0.5f}},
        SlotCase{"Anillo", "Anillo", 2, 10, 5, {10, 0, 20, 0, 0, 0, 0}},
        SlotCase{"Collar", "Collar", 1, 7, 3, {3, 0, 7, 0, 0, 0, 0}},
        // The equip field decides, not the item's type.
        SlotCase{"Helm", "Botas", 3, 2, 1, {0, 0, 0, 6, 3, 0, 0}}),
    [](const auto& info) { return std::string(info.param.slot) + "_" + info.param.type; });

// Both pieces feed the same pair of numbers, so neither may replace the other. Critical damage
// gains 2 x 10 and 3 x 5, and minimum attack gains 2 x 4 and 3 x 2, giving 150 and 44.
TEST_F(Level, ARingAndANecklaceBothAdd) {
    equip("Anillo", "Anillo", "Anillo", 2, 10, 4);
    equip("Collar", "Collar", "Collar", 3, 5, 2);
    game->ActualizarStatsPlayer();

    EXPECT_FLOAT_EQ(115 + 20 + 15, game->dmgCrit);
    EXPECT_FLOAT_EQ(30 + 8 + 6, game->atackMin);
    EXPECT_FLOAT_EQ(44 * 1.1f, game->atackMax);
    EXPECT_FLOAT_EQ(44, warrior->ataquesPlayer[0]->damage);
}

TEST_F(Level, EquipIdsMatchingNothingAddNothingAndLeaveTheWeaponAsTheSceneHasIt) {
    // The scene's own state, which an unmatched weapon must not touch.
    warrior->espadaObj->gameObject().setActive(false);
    // The bow is shown instead of the starting sword, so both a reset to the sword and a hiding of
    // all weapons would be noticed.
    warrior->arcoObj->gameObject().setActive(true);
    animator->setController(sceneSet);
    // The new game's inventory holds a single item, so these ids find nothing there.
    save->idArma = 999;
    save->idCasco = 500;
    save->idCollar = 501;
    game->ActualizarStatsPlayer();

    // The base numbers with no equipment at all. The sword's 20 attack and 15 critical damage are
    // gone, which shows that the recompute starts from the base and not from the previous result.
    expectStats({10, 11, 100, 0, 50, 0, 3.5f}, statsOf(*game));
    EXPECT_EQ((std::vector<bool>{false, true, false}), shown());
    EXPECT_EQ(sceneSet, animator->controller());
}

struct WeaponCase {
    const char* nombre;
    int kind;  // 0 sword, 1 bow, 2 spear, -1 none
    const char* mesh;
};

class WeaponKind : public Level, public ::testing::WithParamInterface<WeaponCase> {};

// Calls the weapon update directly with a SlotInfo, so neither the inventory nor the equipped ids
// play a part.
TEST_P(WeaponKind, ShowsItsObjectGivesItsAnimationSetAndModel) {
    const WeaponCase& c = GetParam();
    // Start from a state unlike any result: every weapon shown, the scene's set.
    for (auto* r : {warrior->espadaObj.get(), warrior->arcoObj.get(), warrior->lanzaObj.get()})
        r->gameObject().setActive(true);
    animator->setController(sceneSet);
    // A marker for the unmatched names, which must leave the model as it was.
    skin->espadaMeshFilter->setMesh("old");

    game->ActualizarArmaHabilidades(SlotInfo(3, "Arma", c.nombre, 2, 1, "Atk", 1, "Crit", 1, 0));

    // A name that matches no weapon still hides all three objects, while the animation set stays.
    // This differs from an equipped id that finds no item, where visibility is untouched too.
    std::vector<bool> want(3, false);
    if (c.kind >= 0) want[static_cast<std::size_t>(c.kind)] = true;
    EXPECT_EQ(want, shown());
    const SetPtr sets[] = {swordSet, bowSet, spearSet};
    EXPECT_EQ(c.kind >= 0 ? sets[c.kind] : sceneSet, animator->controller());
    if (c.kind >= 0) {
        engine::MeshFilter* filters[] = {skin->espadaMeshFilter.get(), skin->arcoMeshFilter.get(),
                                         skin->lanzaMeshFilter.get()};
        engine::MeshRenderer* renderers[] = {skin->espadaMeshRenderer.get(), skin->arcoMeshRenderer.get(),
                                             skin->lanzaMeshRenderer.get()};
        EXPECT_EQ(c.mesh, filters[c.kind]->mesh());
        EXPECT_EQ("materials/lvl2", renderers[c.kind]->material());
    } else {
        EXPECT_EQ("old", skin->espadaMeshFilter->mesh());
    }
}

// The lower-case "macuahuitl" is here because names match by exact case: it counts as no weapon,
// just like "Escudo".
INSTANTIATE_TEST_SUITE_P(Stats, WeaponKind,
                         ::testing::Values(WeaponCase{"Macuahuitl", 0, "meshes/macuahuitl"},
                                           WeaponCase{"Macuahuitl iztli", 0, "meshes/macuahuitl_iztli"},
                                           WeaponCase{"Tlahuitolli", 1, "meshes/tlahuitolli"},
                                           WeaponCase{"Tlahuitolli iztli", 1, "meshes/tlahuitolli_iztli"},
                                           WeaponCase{"Tepoztopilli", 2, "meshes/tepoztopilli"},
                                           WeaponCase{"Tepoztopilli iztli", 2, "meshes/tepoztopilli_iztli"},
                                           WeaponCase{"macuahuitl", -1, ""}, WeaponCase{"Escudo", -1, ""}),
                         [](const auto& info) {
                             // gtest names may not contain spaces, so "Macuahuitl iztli" becomes
                             // "Macuahuitl_iztli".
                             std::string n = info.param.nombre;
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

// The five armour slots, each with its own renderer and tables.
TEST(SkinPlayerTest, EachArmourSlotAppliesEveryMatchOfItsOwnTableAndTheLevelsMaterial) {
    engine::World world;
    GameObject& p = world.createObject("Player");
    auto& skin = p.addComponent<SkinPlayer>();
    skin.materialEmit = {"mat1", "mat2", "mat3"};
    // Pointers to the skin's own members let one loop drive the five slots, each paired with the
    // method that should touch it and no other.
    struct Slot {
        const char* name;
        engine::Ref<engine::SkinnedMeshRenderer>* renderer;
        std::vector<std::string>* names;
        std::vector<std::string>* meshes;
        void (SkinPlayer::*update)(const SlotInfo&);
    };
    std::vector<Slot> slots = {
        {"casco", &skin.cascoSkin, &skin.nameCasco, &skin.cascosMesh, &SkinPlayer::ActualizarSkinCasco},
        {"pechera", &skin.pecheraSkin, &skin.namePechera, &skin.pecherasMesh, &SkinPlayer::ActualizarSkinPechera},
        {"pants", &skin.pantsSkin, &skin.namePants, &skin.pantsMesh, &SkinPlayer::ActualizarSkinPants},
        {"guantes", &skin.guantesSkin, &skin.nameGuantes, &skin.guantesMesh, &SkinPlayer::ActualizarSkinGuantes},
        {"botas", &skin.botasSkin, &skin.nameBotas, &skin.botasMesh, &SkinPlayer::ActualizarSkinBotas},
    };
    // Every slot gets the same names, with "Pieza" at entries 0 and 2, but meshes prefixed with
    // its own name. A method reading a neighbour's table would put "casco/2" on the pechera and be
    // caught.
    for (Slot& s : slots) {
        *s.renderer = &p.createChild(s.name).addComponent<engine::SkinnedMeshRenderer>();
        *s.names = {"Pieza", "Otra", "Pieza"};
        const std::string n = s.name;
        *s.meshes = {n + "/0", n + "/1", n + "/2"};
    }

    // The slots are updated one at a time and all are checked after each: with i = 1, casco and
    // pechera must be dressed while pants, guantes and botas are still empty.
    for (std::size_t i = 0; i < slots.size(); ++i) {
        SCOPED_TRACE(slots[i].name);
        (skin.*slots[i].update)(SlotInfo(1, "x", "Pieza", 3, 1, "a", 1, "b", 1, 0));
        for (std::size_t j = 0; j < slots.size(); ++j) {
            engine::SkinnedMeshRenderer& r = **slots[j].renderer;
            if (j <= i) {
                EXPECT_EQ(std::string(slots[j].name) + "/2", r.mesh());  // the last match
                EXPECT_EQ("mat3", r.material());
            } else {
                EXPECT_EQ("", r.mesh());  // other slots untouched
                EXPECT_EQ("", r.material());
            }
        }
    }

    // No name matches: the slot keeps its mesh and material.
    skin.ActualizarSkinPechera(SlotInfo(1, "x", "Nada", 1, 1, "a", 1, "b", 1, 0));
    // The item was level 1, so keeping mat3 shows that the material changes only together with a
    // matching name.
    EXPECT_EQ("pechera/2", skin.pecheraSkin->mesh());
    EXPECT_EQ("mat3", skin.pecheraSkin->material());
    // A single match early in the table, at another level.
    skin.ActualizarSkinPechera(SlotInfo(1, "x", "Otra", 1, 1, "a", 1, "b", 1, 0));
    // "Otra" is entry 1 of the names and the level is 1, so mesh 1 and the first material replace
    // what was there.
    EXPECT_EQ("pechera/1", skin.pecheraSkin->mesh());
    EXPECT_EQ("mat1", skin.pecheraSkin->material());
}

TEST_F(Level, AttackLookupsWalkTheWholeTableAndTheLastMatchWins) {
    GameObject& tabla = world.createObject("Ataques");
    // Makes a record without listing it anywhere: the lookups find it only once the test puts it
    // in a table.
    auto rec = [&](const std::string& nombre) {
        auto& d = tabla.createChild(nombre).addComponent<DatosUnidad>();
        d.nombre = nombre;
        return &d;
    };
    DatosUnidad* garra1 = rec("Garra");
    DatosUnidad* mordida = rec("Mordida");
    DatosUnidad* garra2 = rec("Garra");
    game->ataques = {garra1, mordida, garra2};

    EXPECT_EQ(garra2, game->BuscarDatosUnidad("Garra"));
    EXPECT_EQ(mordida, game->BuscarDatosUnidad("Mordida"));
    // Upper and lower case count, and a miss is a null pointer, which callers have to check.
    EXPECT_EQ(nullptr, game->BuscarDatosUnidad("garra"));
    EXPECT_EQ(nullptr, game->BuscarDatosUnidad("Atack1"));  // the warrior's own attacks are not enemy attacks

    // A second Giro, placed behind the fixture's own, must hide the earlier one in the warrior's
    // table as well.
    DatosUnidad* giro2 = rec("Giro");
    warrior->ataquesPlayer.push_back(giro2);
    EXPECT_EQ(giro2, game->BuscarDatosPlayer("Giro"));
    EXPECT_EQ(warrior->ataquesPlayer[0].get(), game->BuscarDatosPlayer("Atack1"));
    EXPECT_EQ(nullptr, game->BuscarDatosPlayer("Garra"));
}

// The units find blows and the warrior's numbers through the registry the level fills, and
// find nothing once the level is gone rather than a freed controller.
TEST_F(Level, TheRegistryAnswersAsTheLevelDoesUntilTheLevelIsDestroyed) {
    using gatefall::RegistroDeAtaques;
    auto& garra = world.createObject("Garra").addComponent<DatosUnidad>();
    garra.nombre = "Garra";
    game->ataques = {&garra};
    // Written straight into the fields with no recompute, so the registry can return 80, 12 and 4
    // only by reading the controller's present values.
    game->hp = 80;
    game->def = 12;
    game->vel = 4;

    EXPECT_EQ(&garra, RegistroDeAtaques::BuscarDatosUnidad("Garra"));
    EXPECT_EQ(nullptr, RegistroDeAtaques::BuscarDatosUnidad("Atack1"));
    EXPECT_EQ(warrior->ataquesPlayer[1].get(), RegistroDeAtaques::BuscarDatosPlayer("Giro"));
    EXPECT_EQ(nullptr, RegistroDeAtaques::BuscarDatosPlayer("Garra"));
    const auto stats = RegistroDeAtaques::Stats();
    // Stops the test here if there is no value, since the next lines dereference it.
    ASSERT_TRUE(stats.has_value());
    EXPECT_FLOAT_EQ(80, stats->hp);
    EXPECT_FLOAT_EQ(12, stats->def);
    EXPECT_FLOAT_EQ(4, stats->vel);
    warrior->InicializarStatsPlayer();
    EXPECT_FLOAT_EQ(80, vida->vidaMax);
    EXPECT_FLOAT_EQ(12, warrior->def);

    // The answers are checked after one more frame. The fixture's game pointer must not be used
    // from here on.
    world.destroy(game->gameObject());
    world.step(kFrame);
    EXPECT_EQ(nullptr, RegistroDeAtaques::BuscarDatosUnidad("Garra"));
    EXPECT_EQ(nullptr, RegistroDeAtaques::BuscarDatosPlayer("Giro"));
    EXPECT_FALSE(RegistroDeAtaques::Stats().has_value());
    // Differs from the 12 taken earlier, so fetching old or zeroed numbers again would show.
    warrior->def = 3;
    warrior->InicializarStatsPlayer();  // no level: the warrior keeps what it has
    EXPECT_FLOAT_EQ(3, warrior->def);
}

TEST_F(Level, TheWarriorStartsAtTheOriginBlockAndTheGatesFollowItSixUnitsBelow) {
    EXPECT_EQ((Vec3{0, 1, 0}), warrior->transform().position());  // placed before the first frame

    // Without a gate set the warrior is still placed and the gates calls do nothing.
    game->PosicionarPlayer({4, 1, -2});
    EXPECT_EQ((Vec3{4, 1, -2}), warrior->transform().position());
    // There is nothing to compare for these two calls: they pass by returning normally with no
    // gates set.
    game->PuertasEnElBloque({8, 1, 8});
    game->PuertasDown();

    auto& puertas = world.createObject("Puertas").addComponent<gatefall::UpDownForSpawn>();
    game->puertas = &puertas;
    game->PosicionarPlayer({12, 1, 24});
    EXPECT_EQ((Vec3{12, 1, 24}), warrior->transform().position());
    // Six below the block's height: 1 - 6 = -5. Placing the warrior also leaves the gates lowered,
    // with moverUp false.
    EXPECT_EQ((Vec3{12, -5, 24}), puertas.transform().position());
    EXPECT_FALSE(puertas.moverUp);

    // Moves the gates without the warrior and sets them rising. No frame runs before the checks,
    // so they still stand at -5.
    game->PuertasEnElBloque({24, 1, 0});
    EXPECT_EQ((Vec3{24, -5, 0}), puertas.transform().position());
    EXPECT_EQ((Vec3{12, 1, 24}), warrior->transform().position());
    EXPECT_TRUE(puertas.moverUp);
}

TEST_F(Level, ACameraShakeTakesItsTimesAmplitudeAndShape) {
    struct Case {
        float duracion, decay, amplitud;
        int tipe;
        engine::ImpulseShape shape;
    };
    // Type 1 is the explosion, while 0 and 2 both give the bump. The later rows use different
    // values for each time and the amplitude, so mixed-up arguments would fail.
    const Case cases[] = {{0.2f, 0.2f, 1, 0, engine::ImpulseShape::Bump},
                          {0.5f, 1.5f, 2.5f, 1, engine::ImpulseShape::Explosion},
                          {0.1f, 0.3f, 0.5f, 2, engine::ImpulseShape::Bump}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        game->TemblorCam(c.duracion, c.decay, c.amplitud, c.tipe);
        // No frame passes between calls, so earlier shakes are still listed and the count grows by
        // one each time. It is an ASSERT because back() needs a non-empty list.
        ASSERT_EQ(i + 1, camera->shakes().size());  // one impulse per call
        const engine::Shake& s = camera->shakes().back();
        EXPECT_FLOAT_EQ(c.duracion, s.sustainTime);
        EXPECT_FLOAT_EQ(c.decay, s.decayTime);
        EXPECT_FLOAT_EQ(c.amplitud, s.amplitude);
        EXPECT_EQ(c.shape, s.shape);
    }
}

TEST_F(Level, ASecondControllerRemovesItsOwnObject) {
    GameObject& otro = world.createObject("Otro");
    // A Ref turns false once its object is gone, so it can be tested after the step where a plain
    // reference could not.
    engine::Ref<GameObject> ref = &otro;
    otro.addComponent<ControladorGame>();
    world.step(kFrame);
    EXPECT_FALSE(ref);
    // The first controller keeps its place as the shared instance; the newcomer is the one that
    // goes.
    EXPECT_EQ(game, ControladorGame::Instance.get());
}

// Builds its own world because the Level fixture creates the store object first, and here it must
// come last. Right numbers after one frame mean the new game was ready before the controller and
// the warrior read it.
TEST(StartOrder, TheNewGameComesFirstWhereverTheStoreStandsInTheScene) {
    engine::World world;
    world.setStore(std::make_unique<engine::MemoryStore>());
    auto& game = world.createObject("ControladorGame").addComponent<ControladorGame>();
    GameObject& p = world.createObject("Player");
    auto& warrior = p.addComponent<ControlPersonaje>();
    auto& vida = p.addComponent<gatefall::LogicaVida>();
    auto& vidas = p.addComponent<gatefall::Vidas>();
    warrior.logicaVida = &vida;
    warrior.vidas = &vidas;
    world.createObject("GuardarYCargar").addComponent<GuardarYCargar>();  // last
    world.step(kFrame);
    expectStats(kNewGame, statsOf(game));
    EXPECT_FLOAT_EQ(vida.vidaMax, 50);
    EXPECT_EQ(vidas.NumeroDeVidas(), 2);
    // Exactly one item, the starting weapon: setting up the new game twice would show here.
    EXPECT_EQ(GuardarYCargar::Instance->listInventario.size(), 1u);
}

}  // namespace statstest
