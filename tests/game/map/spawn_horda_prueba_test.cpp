// The horde arena's test spawner: the kinds come in their order at the points in turn,
// facing the warrior; a kind waits while one of its own is out of the pool, every kind
// waits while the most allowed are alive, a kind the pool lacks is skipped, and the end
// of the horde is told once the last one is dead.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/random.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "game/abilities/autodes_truccion.hpp"
#include "game/abilities/instanciar_pool_enemies.hpp"
#include "game/enemies/logica_enemigo.hpp"
#include "game/map/spawn_horda_prueba.hpp"

namespace hordatest {

using engine::GameObject;
using engine::Vec3;
using gatefall::SpawnHordaPrueba;

constexpr float kFrame = 1.0f / 50;

// The horde arena with the warrior and the dog away from the fight, its spawner given a
// short list of our own.
class Horda : public ::testing::Test {
protected:
    Horda() {
        engine::random().seed(4);
        world.setStore(std::make_unique<engine::MemoryStore>());
        world.setContentDir(std::filesystem::path(GATEFALL_TEST_DIR) / ".." / "content");
        world.setSceneBuilder([](engine::World& w, engine::Scene& s) {
            engine::loadSceneFile(w, s, w.contentDir() / "scenes" / (s.name() + ".json"));
        });
        world.loadScene("arena-horde");
        GameObject& h = *world.find("Horda");
        h.setActive(false);
        world.find("Perro")->setActive(false);
        horda = h.getComponent<SpawnHordaPrueba>();
        horda->tipos = {0, 0, 1, 7, 2};
        horda->puntos = {{0, 0, 9}, {6, 0, 7}};
        horda->retrasoInicial = 1;
        horda->intervalo = 0.5f;
        horda->maxVivos = 2;
        world.step(kFrame);
        // Out of every unit's chase radius: they wander and leave him be.
        world.find("Player")->transform().setPosition({0, 0, -13});
        pool = gatefall::InstanciarPoolEnemies::Instance.get();
        h.setActive(true);
    }

    void stepFor(double seconds) {
        const double end = world.time().time + seconds;
        while (world.time().time + 1e-6 < end) world.step(kFrame);
    }

    int count(const std::string& fragment) {
        int n = 0;
        for (auto& e : world.events().events()) n += e.text.find(fragment) != std::string::npos;
        return n;
    }

    // Kills a unit of the pool as a hit would, leaving it to sink and go back by itself.
    void kill(gatefall::AutodesTruccion& e) {
        auto* l = e.getComponent<gatefall::LogicaEnemigo>();
        l->hp = 0.01f;
        GameObject& espada = *world.find("Player/Attacks/Atack3");
        e.transform().setPosition(world.find("Player")->transform().position() + Vec3{0, 0, 1.5f});
        espada.setActive(true);
        world.step(kFrame);
        espada.setActive(false);
        ASSERT_TRUE(l->dead);
    }

    engine::World world;
    SpawnHordaPrueba* horda = nullptr;
    gatefall::InstanciarPoolEnemies* pool = nullptr;
};

TEST_F(Horda, KindsComeInTurnAndWaitForTheirOwnAndForRoom) {
    stepFor(0.9);
    EXPECT_TRUE(pool->listEnemy.empty()) << "nothing before the first delay";
    stepFor(0.2);
    ASSERT_EQ(1u, pool->listEnemy.size());
    GameObject& primero = pool->listEnemy[0]->gameObject();
    EXPECT_EQ("GuerreroJaguar", primero.name());
    EXPECT_NEAR(0, engine::distance(Vec3{0, 0, 9}, primero.transform().position()), 0.2f);
    const Vec3 haciaGuerrero = world.find("Player")->transform().position() - primero.transform().position();
    EXPECT_LT(engine::angleBetween(engine::Quat::lookRotation({haciaGuerrero.x, 0, haciaGuerrero.z}), primero.transform().rotation()), 1.0f)
        << "it comes in facing the warrior";

    // The second jaguar waits while the first is alive, dying or sinking.
    stepFor(2);
    EXPECT_EQ(1u, pool->listEnemy.size());
    kill(*pool->listEnemy[0]);
    stepFor(primero.getComponent<gatefall::LogicaEnemigo>()->deadSegundos - 0.2);
    EXPECT_EQ(1, count("GuerreroJaguar arrives"));
    stepFor(1.3);
    EXPECT_EQ(1, count("GuerreroJaguar returns to the pool"));
    EXPECT_EQ(2, count("GuerreroJaguar arrives"));
    int jaguares = 0;
    for (auto& e : pool->listEnemy) jaguares += e->gameObject().name() == "GuerreroJaguar";
    EXPECT_EQ(1, jaguares) << "the same jaguar, back from the pool";
    EXPECT_TRUE(primero.activeSelf());
    EXPECT_NEAR(0, engine::distance(Vec3{6, 0, 7}, primero.transform().position()), 0.5f) << "at the next point";

    // The coyote follows half a second later; the unknown kind 7 is passed over; the
    // guardian waits for room, two being alive.
    stepFor(0.6);
    EXPECT_EQ(1, count("CorredorCoyote arrives"));
    stepFor(2);
    EXPECT_EQ(0, count("GuardianPiedra arrives"));
    kill(*pool->listEnemy[1]);
    stepFor(1.1);
    EXPECT_EQ(1, count("GuardianPiedra arrives"));
    EXPECT_EQ(0, count("the horde is beaten"));

    kill(*pool->listEnemy[0]);
    kill(*pool->listEnemy[2]);
    stepFor(1.1);
    EXPECT_EQ(1, count("the horde is beaten"));
    stepFor(10);
    EXPECT_EQ(1, count("the horde is beaten"));
}

}  // namespace hordatest
