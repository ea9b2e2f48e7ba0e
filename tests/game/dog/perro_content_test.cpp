// The dog as the game ships it: the arena's dog from content/templates/perro.json and its
// animation set, beside the warrior from its own template. A stand-in enemy handed out by
// the arena's enemy pool reacts to the warrior's weapon tag the way an enemy does: it looks
// the touching object's record up in the warrior's attack table and rolls the shared
// damage formula with its own defence.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/physics.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "engine/ui/ui.hpp"
#include "game/abilities/autodes_truccion.hpp"
#include "game/abilities/damage_roll.hpp"
#include "game/abilities/datos_unidad.hpp"
#include "game/abilities/instanciar_pool_enemies.hpp"
#include "game/dog/atacar_enemigo.hpp"
#include "game/dog/buscador_de_enemigos.hpp"
#include "game/dog/detectar_ataques.hpp"
#include "game/dog/persegir.hpp"
#include "game/dog/xoloitzcuintle.hpp"
#include "game/map/controlador_game.hpp"
#include "game/player/logica_vida.hpp"
#include "tests/support/scenes.hpp"

namespace perrocontenttest {

// Takes hits from the warrior's and the dog's attack objects and remembers them.
class EnemigoDePrueba : public engine::Component {
public:
    std::string armaPlayer = "armaPlayer";
    float def = 20;

    struct Golpe {
        std::string de;
        float damage;
    };
    std::vector<Golpe> golpes;

    void onEnable() override { gameObject().setTag("Enemy"); }
    void onTriggerEnter(engine::Collider& other) override {
        engine::GameObject& arma = other.gameObject();
        if (!arma.compareTag(armaPlayer)) return;
        gatefall::ControladorGame* g = gatefall::ControladorGame::Instance.get();
        gatefall::DatosUnidad* d = g ? g->BuscarDatosPlayer(arma.name()) : nullptr;
        if (d) golpes.push_back({arma.name(), gatefall::TirarDamage(*d, def).amount});
    }
};

}  // namespace perrocontenttest

GF_REGISTER_COMPONENT(perrocontenttest::EnemigoDePrueba, "PerroContentTestEnemigo") {
    t.field("armaPlayer", &perrocontenttest::EnemigoDePrueba::armaPlayer);
    t.field("def", &perrocontenttest::EnemigoDePrueba::def);
}

namespace perrocontenttest {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Vec3;

constexpr float kFrame = 1.0f / 60;
constexpr int kCapaEnemigos = 8;

class ArenaDog : public ::testing::Test {
protected:
    ArenaDog() {
        world.setStore(std::make_unique<engine::MemoryStore>());
        testsupport::readScenesFrom(world, testsupport::gameContentDir());
        world.loadScene("arena");
        dog = world.find("Perro");

        // The pool hands out the stand-in as its only kind.
        GameObject& t = world.createTemplate("Goblin");
        t.setLayer(kCapaEnemigos);
        auto& handle = t.addComponent<gatefall::AutodesTruccion>();
        t.addComponent<EnemigoDePrueba>();
        auto& capsula = t.addComponent<engine::CapsuleCollider>();
        capsula.center = {0, 1, 0};
        world.find("EnemyPool")->getComponent<gatefall::InstanciarPoolEnemies>()->obj = {&handle};

        world.step(kFrame);  // new game, the warrior's stats, the pools
    }

    GameObject& goblin(Vec3 at) {
        auto* pool = gatefall::InstanciarPoolEnemies::Instance.get();
        pool->OnEnableObj(0, at, engine::Quat::yaw(180));
        return pool->listEnemy.back()->gameObject();
    }

    void run(double seconds) {
        const double end = world.time().time + seconds;
        while (world.time().time + 1e-6 < end) world.step(kFrame);
    }

    engine::World world;
    GameObject* dog = nullptr;
};

TEST_F(ArenaDog, CarriesItsFiveControllersItsBarAndItsBiteObject) {
    ASSERT_NE(nullptr, dog);
    EXPECT_NE(nullptr, dog->getComponent<gatefall::Persegir>());
    EXPECT_NE(nullptr, dog->getComponent<gatefall::BuscadorDeEnemigos>());
    EXPECT_NE(nullptr, dog->getComponent<gatefall::AtacarEnemigo>());
    EXPECT_NE(nullptr, dog->getComponent<gatefall::Xoloitzcuintle>());
    auto* detectar = dog->getComponent<gatefall::DetectarAtaques>();
    ASSERT_NE(nullptr, detectar);
    EXPECT_FLOAT_EQ(50, detectar->vidaActual) << "a new game: no collar";
    EXPECT_FLOAT_EQ(50, dog->getComponent<gatefall::LogicaVida>()->vidaMax);
    EXPECT_FLOAT_EQ(1, world.find("Perro/Canvas/BarraVida")->getComponent<engine::Image>()->fillAmount());

    GameObject* mordida = world.find("Perro/Attacks/AtackPerro");
    ASSERT_NE(nullptr, mordida);
    EXPECT_EQ("armaPlayer", mordida->tag());
    EXPECT_FALSE(mordida->activeSelf());
    EXPECT_NE(nullptr, mordida->getComponent<engine::Collider>());
    // Its record is in the warrior's table, with the warrior's attack numbers.
    gatefall::DatosUnidad* registro = gatefall::ControladorGame::Instance->BuscarDatosPlayer("AtackPerro");
    ASSERT_NE(nullptr, registro);
    EXPECT_FLOAT_EQ(30, registro->damage);
    EXPECT_FLOAT_EQ(33, registro->damageMax);
}

TEST_F(ArenaDog, FollowsTheWarriorAcrossTheYard) {
    world.find("Player")->transform().setPosition({8, 1, -8});
    run(6);
    const Vec3 d = dog->transform().position() - Vec3{8, 0, -8};
    EXPECT_LT(std::sqrt(d.x * d.x + d.z * d.z), 2.5f);
    EXPECT_FALSE(dog->getComponent<gatefall::Persegir>()->walk);
}

TEST_F(ArenaDog, BitesAnEnemyFromThePoolThroughItsAttackObjectAndTheWarriorsRecord) {
    GameObject& g = goblin(dog->transform().position() + Vec3{0, 0, 4.5f});
    auto* enemigo = g.getComponent<EnemigoDePrueba>();
    run(4);
    EXPECT_TRUE(world.events().contains("Perro targets Goblin"));
    EXPECT_TRUE(world.events().contains("Perro bites Goblin"));
    ASSERT_FALSE(enemigo->golpes.empty());
    for (const auto& golpe : enemigo->golpes) {
        EXPECT_EQ("AtackPerro", golpe.de);
        // 30 to 33 from the new game's sword, times the bite's 0.5, less 20 % defence.
        EXPECT_GE(golpe.damage, 12.0f - 1e-4f);
        EXPECT_LE(golpe.damage, 13.2f + 1e-4f);
    }
    EXPECT_FALSE(world.find("Perro/Attacks/AtackPerro")->activeSelf()) << "between bites the bite object is off";

    // Once the enemy is gone (its collider off, as at its death) the dog comes back.
    g.getComponent<engine::CapsuleCollider>()->setEnabled(false);
    g.setTag("Untagged");
    run(1.1);
    EXPECT_TRUE(world.events().contains("Perro follows the warrior"));
}

}  // namespace perrocontenttest
