// The ordinary enemy kinds of the content, in the horde arena: taken from the enemy
// pool by kind, each of those below falls to a new game's sword in its own number of hits, hurts the
// warrior through the level's enemy attack table by its attack object's name, plays its
// sound set from its animation events, and the kinds differ where a player feels it.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/random.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/render.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "game/abilities/autodes_truccion.hpp"
#include "game/abilities/datos_unidad.hpp"
#include "game/abilities/instanciar_obj_pool.hpp"
#include "game/abilities/instanciar_pool_enemies.hpp"
#include "game/enemies/logica_enemigo.hpp"
#include "game/map/controlador_game.hpp"
#include "game/map/spawn_horda_prueba.hpp"
#include "game/player/control_personaje.hpp"
#include "game/player/logica_vida.hpp"
#include "game/saved/guardar_y_cargar.hpp"

namespace rostertest {

using engine::GameObject;
using engine::Quat;
using engine::Vec3;
using gatefall::LogicaEnemigo;

constexpr float kFrame = 1.0f / 50;
constexpr int kDardo = 13;  // the sorcerer's dart in the game's effect-kind table (content/README.md)

struct Kind {
    int tipo;
    const char* name;
    const char* record;    // its attack record, and the name of the object that carries it
    int swordHitsMin, swordHitsMax;  // the new game's first combo hit alone, 30 to 33 a hit
    const char* entrada;   // its sound set: arrival, attack and death clips
    const char* atack;
    const char* dead;
};

void PrintTo(const Kind& k, std::ostream* os) { *os << k.name; }

const Kind kKinds[] = {
    {0, "GuerreroJaguar", "GolpeJaguar", 4, 4, "enemigo_entrada", "enemigo_ataque", "enemigo_muerte"},
    {1, "CorredorCoyote", "ZarpazoCoyote", 2, 2, "coyote_aullido", "coyote_mordida", "enemigo_muerte"},
    {2, "GuardianPiedra", "MazazoPiedra", 9, 10, "piedra_despierta", "piedra_mazazo", "piedra_derrumbe"},
    {3, "HechiceroObsidiana", "DardoObsidiana", 3, 3, "enemigo_entrada", "hechizo_lanzar", "enemigo_muerte"},
};

// The horde arena with its spawner and the dog sent away, so that each test brings in
// its own enemies and nothing but the warrior fights them.
class Roster : public ::testing::TestWithParam<Kind> {
protected:
    Roster() {
        engine::random().seed(11);
        world.setStore(std::make_unique<engine::MemoryStore>());
        world.setContentDir(std::filesystem::path(GATEFALL_TEST_DIR) / ".." / "content");
        world.setSceneBuilder([](engine::World& w, engine::Scene& s) {
            engine::loadSceneFile(w, s, w.contentDir() / "scenes" / (s.name() + ".json"));
        });
        world.loadScene("arena-horde");
        horda = world.find("Horda")->getComponent<gatefall::SpawnHordaPrueba>();
        world.find("Horda")->setActive(false);
        world.find("Perro")->setActive(false);
        world.step(kFrame);
        warrior = gatefall::ControlPersonaje::Instance.get();
        pool = gatefall::InstanciarPoolEnemies::Instance.get();
        stepFor(1);  // the warrior lands, facing +Z
    }

    void stepFor(double seconds) {
        const double end = world.time().time + seconds;
        while (world.time().time + 1e-6 < end) world.step(kFrame);
    }

    LogicaEnemigo& bring(int tipo, Vec3 at) {
        const std::size_t before = pool->listEnemy.size();
        pool->OnEnableObj(tipo, at, Quat::yaw(180));
        EXPECT_EQ(before + 1, pool->listEnemy.size());
        return *pool->listEnemy.back()->getComponent<LogicaEnemigo>();
    }

    int count(const std::string& fragment) {
        int n = 0;
        for (auto& e : world.events().events()) n += e.text.find(fragment) != std::string::npos;
        return n;
    }

    engine::World world;
    gatefall::ControlPersonaje* warrior = nullptr;
    gatefall::InstanciarPoolEnemies* pool = nullptr;
    gatefall::SpawnHordaPrueba* horda = nullptr;
};

// The arena holds every ordinary kind of the content, however many: the horde brings
// three of each kind of the pool, and no other.
TEST_F(Roster, ThePoolHoldsEveryKindOfTheHordeInOrder) {
    std::map<int, int> veces;
    for (int t : horda->tipos) ++veces[t];
    ASSERT_EQ(pool->obj.size(), veces.size()) << "kinds the horde brings";
    for (const auto& [tipo, n] : veces) {
        EXPECT_LT(static_cast<std::size_t>(tipo), pool->obj.size());
        EXPECT_EQ(3, n) << "of kind " << tipo;
    }
    ASSERT_GE(pool->obj.size(), std::size(kKinds));
    for (const Kind& k : kKinds) EXPECT_EQ(k.name, pool->obj[static_cast<std::size_t>(k.tipo)]->gameObject().name());
}

TEST_P(Roster, EachKindFallsToTheNewWarriorsSwordInItsNumberOfHits) {
    const Kind& k = GetParam();
    gatefall::DatosUnidad* espada = gatefall::ControladorGame::Instance->BuscarDatosPlayer("Atack1");
    ASSERT_NE(nullptr, espada);
    ASSERT_FLOAT_EQ(30, espada->damage) << "a new game's sword";
    ASSERT_EQ(0, espada->probCrit) << "no critical hits to blur the count";

    LogicaEnemigo& e = bring(k.tipo, {0, 0, 1.6f});
    GameObject& golpe = *warrior->gameObject().find("Attacks/Atack1");
    int hits = 0;
    for (int i = 0; i < 200 && !e.dead; ++i) {
        // Held where the sword reaches, whatever its lunges and knock-backs did.
        e.transform().setPosition({0, 0, 1.6f});
        const bool swing = !golpe.activeSelf();
        golpe.setActive(swing);
        world.step(kFrame);
        if (swing) hits = count(std::string(k.name) + " takes");
    }
    golpe.setActive(false);
    ASSERT_TRUE(e.dead);
    EXPECT_GE(hits, k.swordHitsMin);
    EXPECT_LE(hits, k.swordHitsMax);
}

TEST_P(Roster, EachKindHurtsTheWarriorByItsAttackObjectsNameAndSoundsItsSet) {
    const Kind& k = GetParam();
    gatefall::DatosUnidad* record = gatefall::ControladorGame::Instance->BuscarDatosUnidad(k.record);
    ASSERT_NE(nullptr, record) << "the level's enemy attack table knows " << k.record;

    LogicaEnemigo& e = bring(k.tipo, {0, 0, 6});
    EXPECT_EQ(8, e.gameObject().layer());
    for (int i = 0; i < 500 && count("from " + std::string(k.record)) == 0; ++i) world.step(kFrame);
    EXPECT_EQ(1, count(std::string(k.name) + " arrives"));
    EXPECT_GE(count(std::string(k.name) + " attacks"), 1);
    EXPECT_EQ(1, count("warrior takes ")) << "one hit, by " << k.record;
    EXPECT_EQ(1, count(" from " + std::string(k.record)));
    EXPECT_LT(warrior->logicaVida->vida, warrior->logicaVida->vidaMax);
    EXPECT_TRUE(world.events().contains("plays " + std::string(k.entrada) + " once", "sound"));
    EXPECT_TRUE(world.events().contains("plays " + std::string(k.atack) + " once", "sound"));

    // Killed, it pays, sounds its death and goes back to the pool for the next one.
    const float monedas = gatefall::GuardarYCargar::Instance->monedas;
    GameObject& golpe = *warrior->gameObject().find("Attacks/Atack3");
    for (int i = 0; i < 400 && !e.dead; ++i) {
        const bool cerca = engine::distance(e.transform().position(), warrior->transform().position()) < 2.4f;
        if (!cerca) e.transform().setPosition(warrior->transform().position() + Vec3{0, 0, 1.6f});
        golpe.setActive(cerca && !golpe.activeSelf());
        world.step(kFrame);
    }
    golpe.setActive(false);
    ASSERT_TRUE(e.dead);
    EXPECT_FLOAT_EQ(monedas + e.monedas, gatefall::GuardarYCargar::Instance->monedas);
    stepFor(0.1);
    EXPECT_TRUE(world.events().contains("plays " + std::string(k.dead) + " once", "sound"));
    stepFor(e.deadSegundos);
    EXPECT_EQ(1, count(std::string(k.name) + " returns to the pool"));
    EXPECT_FALSE(e.gameObject().activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Kinds, Roster, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

// Where a player tells them apart: the runner outruns the warrior, the guardian is
// slower than him and shrugs off staggers, its slam stuns and shakes the camera, the
// sorcerer strikes from afar with a dart from the effect pool, and each has a colour.
TEST_F(Roster, TheKindsDifferWhereAPlayerFeelsIt) {
    const auto& tipo = [&](int t) -> LogicaEnemigo& {
        return *pool->obj[static_cast<std::size_t>(t)]->getComponent<LogicaEnemigo>();
    };
    const float paso = warrior->velocidadDeMovimiento;
    EXPECT_GT(tipo(1).velRum, paso);
    EXPECT_GT(tipo(1).velRum, tipo(0).velRum);
    EXPECT_LT(tipo(2).velRum, paso);
    EXPECT_LT(tipo(1).hp, tipo(0).hp);
    EXPECT_GT(tipo(2).hp, tipo(0).hp);
    EXPECT_TRUE(tipo(0).recibirStun);
    EXPECT_FALSE(tipo(2).recibirStun);
    EXPECT_TRUE(tipo(3).habilidades);
    EXPECT_GT(tipo(3).distanciaAtack, 5);

    std::set<std::string> colores;
    for (std::size_t t = 0; t < pool->obj.size(); ++t) {
        const engine::Color c = tipo(static_cast<int>(t)).render->color();
        colores.insert(std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b));
    }
    EXPECT_EQ(pool->obj.size(), colores.size()) << "one colour per kind";

    // The slam.
    bring(2, {0, 0, 4});
    for (int i = 0; i < 400 && !world.events().contains("from MazazoPiedra"); ++i) world.step(kFrame);
    EXPECT_EQ(1, count("warrior stunned"));
    stepFor(0.1);
    EXPECT_EQ(1, count("GuardianPiedra shakes the ground"));

    // The dart: it leaves the sorcerer through its own body and the guardian's, comes back
    // to the effect pool when it strikes, and is the one that hurts.
    gatefall::InstanciarObjPool* efectos = gatefall::InstanciarObjPool::Instance.get();
    ASSERT_EQ("DardoObsidiana", efectos->obj[kDardo]->gameObject().name());
    pool->listEnemy.back()->DesactivarObj();
    bring(3, {0, 0, 9});
    for (int i = 0; i < 600 && !world.events().contains("from DardoObsidiana"); ++i) world.step(kFrame);
    EXPECT_EQ(1, count("HechiceroObsidiana readies ability 0 (Lanzar)"));
    EXPECT_EQ(1, count("DardoObsidiana hits Player"));
    EXPECT_EQ(0, count("DardoObsidiana hits HechiceroObsidiana"));
    EXPECT_EQ(0, count("DardoObsidiana hits GuardianPiedra"));
    EXPECT_EQ(0u, efectos->objPool[kDardo]->countActive());
}

}  // namespace rostertest
