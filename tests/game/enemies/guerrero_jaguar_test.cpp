// The melee enemy of the content, in the test arena: taken from the enemy pool, it
// arrives, chases the warrior, swings through its animation events (lunge, hit object,
// end of the swing), hurts the warrior through the level's enemy attack table, takes the
// warrior's sword, dies with its coins and goes back to the pool.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/random.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "engine/ui/ui.hpp"
#include "game/abilities/autodes_truccion.hpp"
#include "game/abilities/instanciar_pool_enemies.hpp"
#include "game/abilities/text_flotante.hpp"
#include "game/enemies/logica_enemigo.hpp"
#include "game/player/control_personaje.hpp"
#include "game/player/logica_vida.hpp"
#include "game/saved/guardar_y_cargar.hpp"
#include "tests/support/scenes.hpp"

namespace jaguartest {

using engine::GameObject;
using engine::Quat;
using engine::Vec3;

constexpr float kFrame = 1.0f / 50;

class Arena : public ::testing::Test {
protected:
    Arena() {
        engine::random().seed(9);
        world.setStore(std::make_unique<engine::MemoryStore>());
        testsupport::readScenesFrom(world, testsupport::gameContentDir());
        world.loadScene("arena");
        world.step(kFrame);
        warrior = gatefall::ControlPersonaje::Instance.get();
        pool = gatefall::InstanciarPoolEnemies::Instance.get();
        stepFor(1);  // the warrior lands
        warrior->transform().setRotation(Quat::yaw(90));  // facing +X, where the enemy comes from
        // The dog joins any fight it finds; it stays out of this one so the swing is the
        // jaguar's and the warrior's alone.
        world.find("Perro")->setActive(false);
    }

    void stepFor(double seconds) {
        const double end = world.time().time + seconds;
        while (world.time().time + 1e-6 < end) world.step(kFrame);
    }

    engine::World world;
    gatefall::ControlPersonaje* warrior = nullptr;
    gatefall::InstanciarPoolEnemies* pool = nullptr;
};

TEST_F(Arena, AJaguarWarriorFromTheEnemyPoolFightsDiesAndGoesBackToThePool) {
    ASSERT_NE(nullptr, pool);
    ASSERT_EQ(1u, pool->obj.size());
    pool->OnEnableObj(0, {5, 0, 0}, Quat::yaw(270));
    ASSERT_EQ(1u, pool->listEnemy.size());
    auto* e = pool->listEnemy[0]->getComponent<gatefall::LogicaEnemigo>();
    EXPECT_EQ("Enemy", e->gameObject().tag());
    EXPECT_TRUE(world.events().contains("GuerreroJaguar arrives"));

    // It comes at the warrior and swings: a lunge, its hit object on and off, the end.
    GameObject& golpe = *e->gameObject().find("Ataques/GolpeJaguar");
    bool lunged = false, struck = false;
    for (int i = 0; i < 400 && !world.events().contains("from GolpeJaguar"); ++i) {
        world.step(kFrame);
        lunged = lunged || (e->atacando && e->rgb->velocity.length() > 2);
        struck = struck || golpe.activeSelf();
    }
    EXPECT_TRUE(world.events().contains("GuerreroJaguar chases the warrior"));
    EXPECT_TRUE(world.events().contains("GuerreroJaguar attacks"));
    EXPECT_TRUE(world.events().contains("warrior takes")) << "through the level's enemy attack table";
    EXPECT_TRUE(lunged);
    EXPECT_TRUE(struck);
    EXPECT_LT(warrior->logicaVida->vida, 50);
    stepFor(1);
    EXPECT_FALSE(golpe.activeSelf());
    EXPECT_FALSE(e->atacando) << "the swing ended";
    EXPECT_EQ(Vec3{}, e->rgb->velocity) << "and the lunge with it";

    // The warrior's sword, each time the enemy is within its reach.
    GameObject& espada = *warrior->gameObject().find("Attacks/Atack1");
    const float monedas = gatefall::GuardarYCargar::Instance->monedas;
    for (int i = 0; i < 1000 && !e->dead; ++i) {
        const bool cerca = engine::distance(e->transform().position(), warrior->transform().position()) < 1.8f;
        espada.setActive(cerca && !espada.activeSelf());
        world.step(kFrame);
    }
    espada.setActive(false);
    ASSERT_TRUE(e->dead);
    EXPECT_TRUE(world.events().contains("GuerreroJaguar takes"));
    EXPECT_TRUE(world.events().contains("GuerreroJaguar stunned"));
    EXPECT_TRUE(world.events().contains("GuerreroJaguar dies, paying 3 coins"));
    EXPECT_TRUE(world.events().contains("coin text +3 above GuerreroJaguar"));
    EXPECT_FLOAT_EQ(monedas + 3, gatefall::GuardarYCargar::Instance->monedas);
    EXPECT_EQ("Untagged", e->gameObject().tag());
    EXPECT_FALSE(e->gameObject().find("BarraVida")->activeSelf());

    stepFor(5.1);
    EXPECT_TRUE(world.events().contains("GuerreroJaguar sinks"));
    EXPECT_TRUE(world.events().contains("GuerreroJaguar returns to the pool"));
    EXPECT_FALSE(e->gameObject().activeSelf());

    pool->OnEnableObj(0, {-5, 0, 0}, Quat::yaw(90));
    EXPECT_EQ(1u, pool->listEnemy.size()) << "the same jaguar, reused";
    EXPECT_TRUE(e->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(90, e->hp);
    EXPECT_FLOAT_EQ(90, e->logicaVida->vida);
    EXPECT_TRUE(e->gameObject().find("BarraVida")->activeSelf());
}

}  // namespace jaguartest
