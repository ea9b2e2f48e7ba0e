// The shipped trap, hazard and projectile templates in a small yard: the warrior walks
// into each trap, hears it once and is hurt by name through the level's attack table; the warrior's
// pooled projectiles fly, and the arrow bursts on the first enemy it touches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/scene/assets.hpp"
#include "engine/core/random.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "game/abilities/autodes_truccion.hpp"
#include "game/abilities/instanciar_obj_pool.hpp"
#include "game/map/controlador_game.hpp"
#include "game/map/trampa.hpp"
#include "game/player/control_personaje.hpp"
#include "game/player/logica_vida.hpp"
#include "game/player/spawm_proyectiles.hpp"
#include "tests/support/scenes.hpp"

namespace hazardtemplatestest {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Quat;
using engine::Vec3;

constexpr float kFrame = 0.02f;
enum Kind { kSlash = 0, kFlecha = 1, kChispa = 4, kPolvo = 5, kPinchos = 9, kFlechaCae = 10, kMarca = 11, kLlama = 12 };

class Yard : public ::testing::Test {
protected:
    Yard() {
        engine::random().seed(5);
        testsupport::readScenesFrom(world, testsupport::gameContentDir(), testsupport::testDataDir() / "scenes");
        world.loadScene("trap_yard");
        stepFor(0.5);  // the warrior is placed at (0, 1, 0) and lands
        pool = gatefall::InstanciarObjPool::Instance.get();
        warrior = world.find("Player");
        vida = warrior->getComponent<gatefall::LogicaVida>();
    }

    void stepFor(double seconds) {
        const double end = world.time().time + seconds;
        while (world.time().time + 1e-6 < end) world.step(kFrame);
    }

    // Walks there at a run, a physics step at a time, so its colliders of different sizes
    // cross a trap's edge a step or two apart as they do in play.
    void walkTo(Vec3 p) {
        constexpr float kCarrera = 6;
        const Vec3 desde = warrior->transform().position();
        const Vec3 hasta{p.x, desde.y, p.z};
        const float largo = engine::distance(desde, hasta);
        const int pasos = std::max(1, static_cast<int>(std::ceil(largo / (kCarrera * kFrame))));
        for (int i = 1; i <= pasos; ++i) {
            warrior->transform().setPosition(desde + (hasta - desde) * (static_cast<float>(i) / pasos));
            world.step(kFrame);
        }
    }

    double when(const std::string& fragment) {
        for (auto& e : world.events().events())
            if (e.text.find(fragment) != std::string::npos) return e.time;
        return -1;
    }

    std::size_t heard(const std::string& clip) {
        std::size_t n = 0;
        for (auto& e : world.events().events(engine::kSoundEvents))
            n += e.text == "Efectos plays " + clip + " once (volume 1, pitch 1)";
        return n;
    }

    std::size_t lines(const std::string& fragment) {
        std::size_t n = 0;
        for (auto& e : world.events().events()) n += e.text.find(fragment) != std::string::npos;
        return n;
    }

    std::size_t out(int kind) { return pool->objPool[static_cast<std::size_t>(kind)]->countActive(); }

    engine::World world;
    gatefall::InstanciarObjPool* pool = nullptr;
    GameObject* warrior = nullptr;
    gatefall::LogicaVida* vida = nullptr;
};

TEST_F(Yard, EachTrapHurtsTheWarriorByTheNameOfItsHazard) {
    ASSERT_NEAR(0, warrior->transform().position().y, 0.05f) << "standing on the ground";
    const float llena = vida->vida;

    // Spikes come up under the trap a moment after the warrior steps on it.
    walkTo({0, 0, 8});
    EXPECT_EQ(1u, lines("TrampaPinchos set off by Player"));
    stepFor(0.5);
    EXPECT_EQ(1u, lines("TrampaPinchos fires Pinchos"));
    EXPECT_NEAR(0.4, when("TrampaPinchos fires") - when("TrampaPinchos set off"), 0.03);
    EXPECT_EQ(1u, heard("pinchos"));
    EXPECT_EQ(1u, lines("warrior takes"));
    EXPECT_EQ(1u, lines("from Pinchos"));
    EXPECT_LT(vida->vida, llena);
    walkTo({0, 0, 0});
    stepFor(1);
    EXPECT_EQ(0u, out(kPinchos)) << "back in the pool";

    // An arrow falls where the warrior stood when it stepped on the plate (its edge, at
    // 6.4 for the warrior's width): it stops there.
    walkTo({6.5f, 0, 0});
    stepFor(0.7);
    EXPECT_EQ(1u, lines("TrampaFlechas fires FlechaCae"));
    EXPECT_EQ(1u, heard("flecha_disparo"));
    stepFor(0.5);
    EXPECT_EQ(1u, lines("FlechaCae hits Player"));
    EXPECT_EQ(1u, lines("from FlechaCae"));
    EXPECT_EQ(1u, out(kPolvo)) << "dust where the arrow struck";
    EXPECT_EQ(0u, out(kFlechaCae));

    // Stepped on and left at once: the arrow finds the ground instead.
    walkTo({0, 0, 0});
    stepFor(0.2);
    walkTo({6.5f, 0, 0});
    walkTo({0, 0, 0});
    stepFor(1.5);
    EXPECT_EQ(2u, lines("TrampaFlechas set off by Player")) << "once a walk-in";
    EXPECT_EQ(1u, lines("FlechaCae hits Terreno"));
    EXPECT_EQ(1u, lines("from FlechaCae"));

    // The fire trap marks the spot at once, bursts after a while and is spent.
    GameObject& fuego = *world.find("TrampaFuego");
    walkTo({-8, 0, 0});
    EXPECT_EQ(1u, out(kMarca));
    EXPECT_EQ(1u, lines("TrampaFuego fires MarcaFuego"));
    stepFor(1.3);
    EXPECT_EQ(1u, lines("TrampaFuego fires Llamarada"));
    EXPECT_EQ(1u, heard("llamarada"));
    EXPECT_EQ(1u, lines("from Llamarada"));
    EXPECT_EQ(1u, lines("warrior stunned"));
    EXPECT_FALSE(fuego.activeSelf());
    walkTo({0, 0, 0});
    stepFor(1);
    walkTo({-8, 0, 0});
    stepFor(1.5);
    EXPECT_EQ(1u, lines("TrampaFuego set off"));
    EXPECT_EQ(0u, lines("warrior dies"));
}

TEST_F(Yard, TheWarriorsProjectilesFlyAndTheArrowBurstsOnTheFirstEnemy) {
    // The arrow crosses the spike plate (a trap volume) without setting it off or ending.
    gatefall::AutodesTruccion* flecha = pool->OnEnableObjReturn(kFlecha, {0, 1, 4}, Quat::identity());
    stepFor(0.3);
    EXPECT_GT(flecha->transform().position().z, 9.5f);
    EXPECT_EQ(0u, lines("set off"));
    EXPECT_TRUE(flecha->gameObject().activeSelf());
    flecha->DesactivarObj();
    EXPECT_EQ(1u, lines("Flecha misses"));

    // Fired at the goblin from in front of the warrior: it bursts on it.
    pool->OnEnableObj(kFlecha, {0, 1, -1.5f}, Quat::yaw(180));
    stepFor(0.5);
    EXPECT_EQ(1u, lines("Flecha hits Goblin"));
    EXPECT_EQ(1u, out(kChispa));
    EXPECT_EQ(0u, out(kFlecha));

    // The slash goes through the goblin and ends by its timer; the warrior's attack table
    // knows it by its name.
    gatefall::AutodesTruccion* slash = pool->OnEnableObjReturn(kSlash, {0, 1, -1.5f}, Quat::yaw(180));
    EXPECT_NE(nullptr, gatefall::ControladorGame::Instance->BuscarDatosPlayer(slash->gameObject().name()));
    stepFor(1.0);
    EXPECT_TRUE(slash->gameObject().activeSelf());
    EXPECT_LT(slash->transform().position().z, -10);
    stepFor(0.6);
    EXPECT_FALSE(slash->gameObject().activeSelf());
    EXPECT_EQ(0u, lines("SlashProyectil hits"));
}

// An effect that spawns a projectile is heard through the scene's sound service each time.
TEST_F(Yard, AnEffectsProjectileIsHeardWithItsClip) {
    GameObject& efecto = world.createObject("Efecto");
    efecto.setActive(false);
    auto& s = efecto.addComponent<gatefall::SpawmProyectiles>();
    s.tipoObj = kPolvo;
    s.audioC = world.assets().get<engine::AudioClip>("flecha_disparo");
    efecto.setActive(true);
    world.step(kFrame);
    efecto.setActive(false);
    efecto.setActive(true);
    world.step(kFrame);
    EXPECT_EQ(2u, out(kPolvo));
    EXPECT_EQ(2u, heard("flecha_disparo"));
}

}  // namespace hazardtemplatestest
