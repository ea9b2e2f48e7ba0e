// The block fights of a level: the random waves of a maze block with their level table,
// the hand-set area waves and the boss fight of each level. A level is built in code
// around small enemy stand-ins that do nothing but live and die by the "Enemy" tag, as
// the real enemies do.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/assets.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "game/abilities/autodes_truccion.hpp"
#include "game/abilities/instanciar_pool_enemies.hpp"
#include "game/enemies/logica_enemigo.hpp"
#include "game/map/nivel_de_mapa_select.hpp"
#include "game/map/spawn_boos_por_nivel.hpp"
#include "game/map/spawn_enemy.hpp"
#include "game/map/spawn_enemy_ramdon.hpp"
#include "game/map/trampas_bloque.hpp"
#include "game/map/up_down_for_spawn.hpp"
#include "game/player/control_personaje.hpp"
#include "tests/support/scenes.hpp"

namespace spawnerstest {

// An enemy reduced to what the spawners see of it: tagged "Enemy" from its activation
// until it falls; its body lies there a while, as a real one sinks, before it goes back to
// its pool (or is switched off when it has none).
class Soldado : public engine::Component {
public:
    static constexpr float kCuerpo = 2.5f;

    void onEnable() override {
        gameObject().setTag("Enemy");
        world().event(gameObject().name() + " arrives");
    }
    void Caer() {
        gameObject().setTag("Untagged");
        startRoutine(Retirarse());
    }

private:
    engine::Routine Retirarse() {
        co_await engine::waitSeconds(kCuerpo);
        auto* handle = getComponent<gatefall::AutodesTruccion>();
        if (handle && handle->desactivarAccion) handle->DesactivarObj();
        else gameObject().setActive(false);
    }
};

// The block's trap set, as far as the fight start needs it.

}  // namespace spawnerstest

GF_REGISTER_COMPONENT(spawnerstest::Soldado, "SpawnersTestSoldado") { (void)t; }

namespace spawnerstest {

using engine::AudioClip;
using engine::AudioSource;
using engine::GameObject;
using engine::Quat;
using engine::Vec3;
using gatefall::AutodesTruccion;
using gatefall::InstanciarPoolEnemies;
using gatefall::NivelDeMapaSelect;
using gatefall::SpawnBoosPorNivel;
using gatefall::SpawnEnemy;
using gatefall::SpawnEnemyRamdon;
using gatefall::UpDownForSpawn;
using Clip = std::shared_ptr<const AudioClip>;

constexpr float kFrame = 1.0f / 16;  // exact in binary, so game times add up exactly
const Vec3 kFuera{0, 0, -40};        // where the warrior waits, away from every block

// Enemy-pool kinds of the level.
enum Tipo { kSoldado0, kSoldado1, kSoldado2, kSoldado3, kJefe, kSubJefe, kFijo };
const char* const kNombres[] = {"Soldado0", "Soldado1", "Soldado2", "Soldado3", "Jefe", "SubJefe", "Fijo"};

// The level's services as a scene file has them: the level controller with its gate set,
// the map selection and the sound service with its music at a designed 0.4.
const char* const kServicios = R"({"objects": [
  {"name": "ControladorGame", "components": [{"type": "ControladorGame", "fields": {"puertas": "Puertas"}}]},
  {"name": "Puertas", "components": [{"type": "UpDownForSpawn"}]},
  {"name": "Seleccion", "components": [{"type": "NivelDeMapaSelect"}]},
  {"name": "Sonido",
   "components": [{"type": "ControladorSonido",
                   "fields": {"audioSourceEfectos": "Sonido/Efectos", "audioSourceAmbiente": "Sonido/Musica"}}],
   "children": [{"name": "Efectos", "components": [{"type": "AudioSource"}]},
                {"name": "Musica", "components": [{"type": "AudioSource", "fields": {"volume": 0.4, "loop": true}}]}]}
]})";

class Nivel : public ::testing::Test {
protected:
    Nivel() {
        engine::random().seed(11);
        world.assets().put<AudioClip>("pelea", std::make_shared<const AudioClip>("pelea", 60));
        world.assets().put<AudioClip>("jefe", std::make_shared<const AudioClip>("jefe", 90));
        testsupport::loadSceneText(world, "nivel", kServicios);
        musica = world.find("Sonido/Musica")->getComponent<AudioSource>();
        puertas = world.find("Puertas")->getComponent<UpDownForSpawn>();

        warrior = &world.createObject("Player");
        warrior->setTag("Player");
        warrior->transform().setPosition(kFuera);
        auto& body = warrior->addComponent<engine::Rigidbody>();
        body.isKinematic = true;
        body.useGravity = false;
        warrior->addComponent<engine::SphereCollider>();

        pool = &world.createObject("Enemigos").addComponent<InstanciarPoolEnemies>();
        for (const char* nombre : kNombres) {
            GameObject& t = world.createTemplate(nombre);
            t.addComponent<Soldado>();
            pool->obj.emplace_back(&t.addComponent<AutodesTruccion>());
        }
        world.step(kFrame);  // the pools are built and the selection starts at level 1
        seleccion = NivelDeMapaSelect::Instance.get();
    }

    Clip clip(const std::string& name) { return world.assets().get<AudioClip>(name); }

    // A block spawner switched on with `ajustes` applied: a 6 x 4 area (scale 3, 1, 2)
    // whose trigger volume covers the same ground, four weighted kinds, a reward object
    // that waits switched off, and the fight music.
    SpawnEnemyRamdon& bloque(const std::string& nombre, Vec3 en, const std::function<void(SpawnEnemyRamdon&)>& ajustes = {}) {
        GameObject& o = world.createObject(nombre);
        o.setActive(false);
        o.transform().setPosition(en);
        o.transform().setLocalScale({3, 1, 2});
        auto& box = o.addComponent<engine::BoxCollider>();
        box.isTrigger = true;
        box.size = {2, 1, 2};
        auto& s = o.addComponent<SpawnEnemyRamdon>();
        s.enemyIndice = {0, 0, 0, 0};
        s.boxCollider = &box;
        GameObject& recompensa = world.createObject(nombre + "Recompensa");
        recompensa.setActive(false);
        s.spawnObjRamdon = &recompensa;
        s.audioFondo = clip("pelea");
        if (ajustes) ajustes(s);
        o.setActive(true);
        return s;
    }

    void entrar(Vec3 donde) {
        warrior->transform().setPosition(donde);
        world.step(kFrame);
    }
    void salir() {
        warrior->transform().setPosition(kFuera);
        world.step(kFrame);
    }

    void stepFor(double seconds) {
        const double end = world.time().time + seconds;
        while (world.time().time + 1e-9 < end) world.step(kFrame);
    }
    // Steps until `hecho` holds; the game time it took, or a negative number if it did
    // not within `limite` seconds.
    double hasta(const std::function<bool()>& hecho, double limite = 5) {
        const double desde = world.time().time;
        while (!hecho()) {
            if (world.time().time - desde > limite) return -1;
            world.step(kFrame);
        }
        return world.time().time - desde;
    }

    // The pool's enemies that are alive now, in the order the pool made them.
    std::vector<Soldado*> vivos() {
        std::vector<Soldado*> out;
        for (auto& e : pool->listEnemy)
            if (e && e->gameObject().compareTag("Enemy")) out.push_back(e->getComponent<Soldado>());
        return out;
    }
    std::vector<Soldado*> vivosDe(Tipo tipo) {
        std::vector<Soldado*> out;
        for (Soldado* s : vivos())
            if (s->getComponent<AutodesTruccion>()->pool == tipo) out.push_back(s);
        return out;
    }
    void matarTodos(Tipo tipo) {
        for (Soldado* s : vivosDe(tipo)) s->Caer();
    }
    void matarTodos() {
        for (Soldado* s : vivos()) s->Caer();
    }
    std::size_t lineas(const std::string& fragmento) {
        std::size_t n = 0;
        for (auto& e : world.events().events()) n += e.text.find(fragmento) != std::string::npos;
        return n;
    }
    double cuando(const std::string& texto) {
        for (auto& e : world.events().events())
            if (e.text == texto) return e.time;
        return -1;
    }

    engine::World world;
    AudioSource* musica = nullptr;
    UpDownForSpawn* puertas = nullptr;
    GameObject* warrior = nullptr;
    InstanciarPoolEnemies* pool = nullptr;
    NivelDeMapaSelect* seleccion = nullptr;
};

// ---- the level table ----

struct Fila {
    float nivel;
    int numEnemys, numOleadas, numEnemyesNextOleada;
    std::vector<float> pesos;
};

TEST_F(Nivel, EachLevelTableRowHoldsItsUpperBoundAndTheNextRowStartsJustAboveIt) {
    const std::vector<Fila> filas = {
        {-3, 3, 2, 1, {1, 0, 0, 0}},
        {0, 3, 2, 1, {1, 0, 0, 0}},
        {1, 3, 2, 1, {1, 0, 0, 0}},
        {std::nextafter(1.0f, 2.0f), 4, 2, 1, {0.9f, 0.1f, 0, 0}},
        {2, 4, 2, 1, {0.9f, 0.1f, 0, 0}},
        {std::nextafter(2.0f, 3.0f), 4, 3, 3, {0.6f, 0.4f, 0, 0}},
        {3, 4, 3, 3, {0.6f, 0.4f, 0, 0}},
        {std::nextafter(3.0f, 4.0f), 4, 4, 3, {0.25f, 0.7f, 0, 0.05f}},
        {4, 4, 4, 3, {0.25f, 0.7f, 0, 0.05f}},
        {std::nextafter(4.0f, 5.0f), 5, 4, 3, {0.2f, 0.65f, 0.05f, 0.1f}},
        {5, 5, 4, 3, {0.2f, 0.65f, 0.05f, 0.1f}},
        {std::nextafter(5.0f, 6.0f), 6, 4, 3, {0.15f, 0.6f, 0.1f, 0.15f}},
        {6, 6, 4, 3, {0.15f, 0.6f, 0.1f, 0.15f}},
        {std::nextafter(6.0f, 7.0f), 5, 5, 3, {0.1f, 0.3f, 0.45f, 0.15f}},
        {7, 5, 5, 3, {0.1f, 0.3f, 0.45f, 0.15f}},
        {std::nextafter(7.0f, 8.0f), 5, 6, 3, {0.1f, 0.25f, 0.45f, 0.2f}},
        {8, 5, 6, 3, {0.1f, 0.25f, 0.45f, 0.2f}},
        {std::nextafter(8.0f, 9.0f), 5, 6, 3, {0.1f, 0.2f, 0.45f, 0.25f}},
        {9, 5, 6, 3, {0.1f, 0.2f, 0.45f, 0.25f}},
        {std::nextafter(9.0f, 10.0f), 2, 6, 1, {0, 0.5f, 0, 0.5f}},
        {10, 2, 6, 1, {0, 0.5f, 0, 0.5f}},
        {40, 2, 6, 1, {0, 0.5f, 0, 0.5f}},
    };
    SpawnEnemyRamdon& s = bloque("Bloque", {20, 0, 0});
    for (const Fila& f : filas) {
        SCOPED_TRACE("level " + std::to_string(f.nivel));
        s.SpawnNivel(f.nivel);
        EXPECT_EQ(f.numEnemys, s.numEnemys);
        EXPECT_EQ(f.numOleadas, s.numOleadas);
        EXPECT_EQ(f.numEnemyesNextOleada, s.numEnemyesNextOleada);
        EXPECT_EQ(f.pesos, s.porcentajeDeSpawn);  // the same single-precision numbers
    }
}

TEST_F(Nivel, TheTableWeighsOnlyTheKindsTheBlockHasAndZeroesTheRest) {
    SpawnEnemyRamdon& seis = bloque("Seis", {20, 0, 0}, [](SpawnEnemyRamdon& s) { s.enemyIndice.resize(6); });
    seis.porcentajeDeSpawn = {9, 9, 9, 9, 9, 9};
    seis.SpawnNivel(5);
    EXPECT_EQ((std::vector<float>{0.2f, 0.65f, 0.05f, 0.1f, 0, 0}), seis.porcentajeDeSpawn);

    SpawnEnemyRamdon& dos = bloque("Dos", {40, 0, 0}, [](SpawnEnemyRamdon& s) { s.enemyIndice.resize(2); });
    dos.SpawnNivel(5);
    EXPECT_EQ((std::vector<float>{0.2f, 0.65f}), dos.porcentajeDeSpawn);

    // Each activation starts the weights over, all 0, as many as the block has kinds.
    seis.gameObject().setActive(false);
    seis.gameObject().setActive(true);
    EXPECT_EQ(std::vector<float>(6, 0.0f), seis.porcentajeDeSpawn);
}

// ---- the kinds drawn ----

TEST_F(Nivel, KindsAreDrawnByWeightAndZeroWeightsAreNeverChosen) {
    SpawnEnemyRamdon& s = bloque("Bloque", {20, 0, 0});
    engine::LogCapture log;
    auto cuenta = [&](int veces) {
        std::vector<int> n(4, 0);
        for (int i = 0; i < veces; ++i) ++n.at(static_cast<std::size_t>(s.TipoEnemyRamdom()));
        return n;
    };

    s.SpawnNivel(1);
    EXPECT_EQ((std::vector<int>{1000, 0, 0, 0}), cuenta(1000));

    s.SpawnNivel(10);  // kinds 1 and 3, evenly
    std::vector<int> n = cuenta(4000);
    EXPECT_EQ(0, n[0]);
    EXPECT_EQ(0, n[2]);
    EXPECT_NEAR(2000, n[1], 200);
    EXPECT_NEAR(2000, n[3], 200);

    s.SpawnNivel(6);  // 0.15, 0.6, 0.1, 0.15
    n = cuenta(10000);
    EXPECT_NEAR(1500, n[0], 250);
    EXPECT_NEAR(6000, n[1], 250);
    EXPECT_NEAR(1000, n[2], 250);
    EXPECT_NEAR(1500, n[3], 250);
    EXPECT_EQ(0u, log.count("sin elegir Enemy")) << "these rows add up to 1";
}

TEST_F(Nivel, ADrawPastWeightsShortOfOneYieldsKindZeroWithTheLogLine) {
    SpawnEnemyRamdon& s = bloque("Bloque", {20, 0, 0});
    // Level 8's weights fall just short of 1 in single precision: only a draw of exactly 1
    // can miss them, which a test cannot ask of the generator.
    s.SpawnNivel(8);
    float suma = 0;
    for (float p : s.porcentajeDeSpawn) suma += p;
    EXPECT_LT(suma, 1.0f);

    // A block with fewer kinds than the table weighs misses the rest of the draw.
    s.porcentajeDeSpawn = {0, 0.25f};
    engine::LogCapture log;
    int ceros = 0, unos = 0;
    for (int i = 0; i < 4000; ++i) (s.TipoEnemyRamdom() == 0 ? ceros : unos)++;
    EXPECT_NEAR(3000, ceros, 200);
    EXPECT_NEAR(1000, unos, 200);
    EXPECT_EQ(static_cast<std::size_t>(ceros), log.count(" sin elegir Enemy"));
}

// ---- the fight of a block ----

TEST_F(Nivel, WalkingInStartsTheFightOfTheSelectedLevel) {
    SpawnEnemyRamdon& s = bloque("Bloque", {20, 0, 10}, [&](SpawnEnemyRamdon& b) {
        GameObject& trampa = world.createObject("Pinchos");
        trampa.setActive(false);
        auto& t = world.createObject("TrampasBloque").addComponent<gatefall::TrampasBloque>();
        t.trampas = {&trampa};
        b.trampasBloque = &t;
    });
    GameObject* trampa = world.find("Pinchos");
    seleccion->NivelSeleccionado(1);
    stepFor(1);
    EXPECT_TRUE(vivos().empty()) << "the block waits for the warrior";
    EXPECT_FALSE(trampa->activeSelf());

    entrar({20, 0, 10});
    EXPECT_TRUE(world.events().contains("Bloque fight starts"));
    EXPECT_TRUE(trampa->activeSelf()) << "the block's traps are armed";
    EXPECT_EQ((Vec3{20, -6, 10}), puertas->transform().position()) << "the gates come up under the block";
    EXPECT_TRUE(puertas->moverUp);
    EXPECT_FALSE(s.boxCollider->enabled());
    EXPECT_EQ(2, s.numOleadas);
    EXPECT_EQ(1, s.contOleadas);

    // Level 1: three of kind 0 anywhere in the area, at the block's height, facing along
    // the line from the block's centre toward the warrior.
    warrior->transform().setPosition({20, 0, 30});
    const std::vector<Soldado*> ola = vivos();
    ASSERT_EQ(3u, ola.size());
    for (Soldado* e : ola) {
        const Vec3 p = e->transform().position();
        EXPECT_EQ(kSoldado0, e->getComponent<AutodesTruccion>()->pool);
        EXPECT_GE(p.x, 17);
        EXPECT_LE(p.x, 23);
        EXPECT_GE(p.z, 8);
        EXPECT_LE(p.z, 12);
        EXPECT_EQ(0, p.y);
        EXPECT_LT(engine::angleBetween(Quat::yaw(0), e->transform().rotation()), 0.01f)
            << "the warrior stood on the centre: no heading, the block's own rotation";
    }
}

TEST_F(Nivel, EnemiesOfAWaveFaceTheWarriorFromTheBlocksCentre) {
    bloque("Bloque", {20, 0, 10});
    entrar({23, 0, 10});  // inside the volume, east of the centre
    ASSERT_EQ(3u, vivos().size());
    for (Soldado* e : vivos())
        EXPECT_LT(engine::angleBetween(Quat::lookRotation({1, 0, 0}), e->transform().rotation()), 0.01f);
}

TEST_F(Nivel, TheNextWaveComesAtAOnceASecondLookWhenFewEnoughAreLeft) {
    bloque("Bloque", {20, 0, 0});
    entrar({20, 0, 0});
    const double inicio = cuando("Bloque wave 1 of 2");
    ASSERT_GE(inicio, 0);
    ASSERT_EQ(3u, vivos().size());

    // Two of three still stand: more than the one the level allows, so no wave comes.
    vivos()[0]->Caer();
    stepFor(3.3);
    EXPECT_EQ(2u, vivos().size());
    EXPECT_FALSE(world.events().contains("Bloque wave 2"));

    // Down to one: the next look, within a second, sends the second wave of three.
    vivos()[0]->Caer();
    const double espera = hasta([&] { return world.events().contains("Bloque wave 2 of 2"); });
    ASSERT_GE(espera, 0);
    EXPECT_LE(espera, 1.0);
    EXPECT_EQ(4u, vivos().size());
    const double llegada = cuando("Bloque wave 2 of 2") - inicio;
    EXPECT_NEAR(std::round(llegada), llegada, 1e-9) << "the waves are looked at on whole seconds of the fight";
    EXPECT_EQ(4.0, std::round(llegada));

    // No wave after the last one, however few are left.
    matarTodos();
    stepFor(3);
    EXPECT_EQ(0u, lineas("Bloque wave 3"));
}

TEST_F(Nivel, FromLevelThreeOnTheWavesKeepComingWhileThreeAreAlive) {
    SpawnEnemyRamdon& s = bloque("Bloque", {20, 0, 0});
    seleccion->NivelSeleccionado(5);
    entrar({20, 0, 0});
    ASSERT_EQ(5u, vivos().size());
    EXPECT_EQ(4, s.numOleadas);
    // Five alive is more than three: nothing until two fall.
    stepFor(2.2);
    EXPECT_EQ(5u, vivos().size());
    vivos()[0]->Caer();
    vivos()[0]->Caer();
    ASSERT_GE(hasta([&] { return s.contOleadas == 2; }, 1.0), 0);
    EXPECT_EQ(8u, vivos().size());
}

TEST_F(Nivel, TheCountCoversEveryEnemyOfTheLevelNotOnlyTheBlocksOwn) {
    SpawnEnemyRamdon& s = bloque("Bloque", {20, 0, 0});
    // Two enemies of another block, still standing.
    pool->OnEnableObj(kSoldado2, {-20, 0, 0}, {});
    pool->OnEnableObj(kSoldado2, {-21, 0, 0}, {});
    entrar({20, 0, 0});
    ASSERT_EQ(3u, vivosDe(kSoldado0).size());

    matarTodos(kSoldado0);
    stepFor(3);
    EXPECT_EQ(1, s.contOleadas) << "the other block's two hold the second wave back";

    // One of the others gone for good (destroyed, not given back): its entry stays in the
    // pool's list and counts no more.
    const auto otros = vivosDe(kSoldado2);
    world.destroy(otros[0]->gameObject());
    ASSERT_GE(hasta([&] { return s.contOleadas == 2; }, 1.0), 0);

    matarTodos(kSoldado0);
    stepFor(3);
    EXPECT_FALSE(s.oleadasFinish) << "the other block's last enemy holds the gates up";
    EXPECT_TRUE(s.gameObject().activeSelf());
    vivosDe(kSoldado2)[0]->Caer();
    EXPECT_GE(hasta([&] { return s.oleadasFinish; }, 1.0), 0);
}

TEST_F(Nivel, TheBlockClearsOnlyAfterTheLastWavesLastDeath) {
    SpawnEnemyRamdon& s = bloque("Bloque", {20, 0, 0});
    GameObject& recompensa = *s.spawnObjRamdon;
    seleccion->NivelSeleccionado(3);  // three waves of four, the next at three alive
    entrar({20, 0, 0});
    const float volumenPelea = musica->volume();

    // Keep one enemy standing from each wave while the waves come.
    while (s.contOleadas < s.numOleadas) {
        auto v = vivos();
        for (std::size_t i = 1; i < v.size(); ++i) v[i]->Caer();
        world.step(kFrame);
        ASSERT_LT(world.time().time, 60);
    }
    EXPECT_EQ(3u, lineas("Bloque wave "));
    EXPECT_EQ(12u, lineas(" arrives")) << "three waves of four";

    // Everyone but one dead, and the last wave already out: the fight goes on.
    auto v = vivos();
    ASSERT_GE(v.size(), 1u);
    for (std::size_t i = 1; i < v.size(); ++i) v[i]->Caer();
    stepFor(3);
    EXPECT_FALSE(s.oleadasFinish);
    EXPECT_FALSE(recompensa.activeSelf());
    EXPECT_FALSE(puertas->moverDown);
    EXPECT_EQ(volumenPelea, musica->volume());

    vivos()[0]->Caer();
    const double espera = hasta([&] { return s.oleadasFinish; });
    ASSERT_GE(espera, 0);
    EXPECT_LE(espera, 1.0);
    EXPECT_TRUE(world.events().contains("Bloque cleared"));
    EXPECT_TRUE(puertas->moverDown) << "the gates sink";
    EXPECT_TRUE(recompensa.activeSelf()) << "the reward object switches on";
    EXPECT_FALSE(s.gameObject().activeSelf()) << "the block switches itself off";
    EXPECT_EQ(0, musica->volume());
}

TEST_F(Nivel, ABlockIsFoughtOnceEvenWhenEnteredAgainOrSwitchedBackOn) {
    SpawnEnemyRamdon& s = bloque("Bloque", {20, 0, 0});
    entrar({20, 0, 0});
    salir();
    entrar({20, 0, 0});  // back in during the fight
    EXPECT_EQ(1u, lineas("Bloque fight starts"));
    EXPECT_EQ(3u, vivos().size());

    while (!s.oleadasFinish) {
        matarTodos();
        world.step(kFrame);
        ASSERT_LT(world.time().time, 30);
    }
    salir();
    const std::size_t llegadas = lineas(" arrives");

    // Walking in again, even with the block switched back on (as a level rebuilt around
    // it would), starts nothing: the gates stay down, no enemy and no music comes.
    s.gameObject().setActive(true);
    puertas->transform().setPosition({0, -50, 0});
    musica->setVolume(0.3f);
    entrar({20, 0, 0});
    stepFor(3);
    EXPECT_EQ(1u, lineas("Bloque fight starts"));
    EXPECT_EQ(llegadas, lineas(" arrives"));
    EXPECT_EQ((Vec3{0, -50, 0}), puertas->transform().position());
    EXPECT_FLOAT_EQ(0.3f, musica->volume());
    EXPECT_EQ(2, s.contOleadas);
}

TEST_F(Nivel, FightMusicGoesUpATenthAtTheStartAndSilentAtTheEnd) {
    SpawnEnemyRamdon& primero = bloque("Primero", {20, 0, 0});
    SpawnEnemyRamdon& mudo = bloque("Mudo", {40, 0, 0}, [](SpawnEnemyRamdon& s) { s.audioFondo = nullptr; });
    SpawnEnemyRamdon& segundo = bloque("Segundo", {60, 0, 0});
    auto ganar = [&](SpawnEnemyRamdon& b) {
        while (!b.oleadasFinish) {
            matarTodos();
            world.step(kFrame);
            ASSERT_LT(world.time().time, 60);
        }
    };

    entrar({20, 0, 0});
    ASSERT_TRUE(musica->clip());
    EXPECT_EQ("pelea", musica->clip()->name());
    EXPECT_TRUE(musica->isPlaying());
    EXPECT_FLOAT_EQ(0.5f, musica->volume()) << "the designed 0.4 plus a tenth";
    ganar(primero);
    EXPECT_EQ(0, musica->volume());
    EXPECT_TRUE(musica->isPlaying()) << "silent, but running on";

    // A block without fight music leaves the music alone at its start and its end.
    salir();
    entrar({40, 0, 0});
    EXPECT_EQ(0, musica->volume());
    musica->setVolume(0.2f);
    ganar(mudo);
    EXPECT_FLOAT_EQ(0.2f, musica->volume());

    // After a fight won, the next fight's music comes back as loud as the won one's was,
    // not a tenth above the silence.
    musica->setVolume(0);
    salir();
    entrar({60, 0, 0});
    EXPECT_FLOAT_EQ(0.5f, musica->volume());
    ganar(segundo);
    EXPECT_EQ(0, musica->volume());
}

// ---- block flags ----

TEST_F(Nivel, ABossBlockFightsItsBossAsItsOneWave) {
    SpawnEnemyRamdon& s = bloque("Jefatura", {20, 0, 10}, [](SpawnEnemyRamdon& b) {
        b.spawnBoos = true;
        b.boos = kJefe;
    });
    seleccion->NivelSeleccionado(4);
    entrar({20, 0, 12});
    ASSERT_EQ(1u, vivos().size()) << "no wave but the boss";
    Soldado* jefe = vivosDe(kJefe).at(0);
    EXPECT_EQ((Vec3{20, 0, 10}), jefe->transform().position());
    EXPECT_LT(engine::angleBetween(Quat::lookRotation({0, 0, 1}), jefe->transform().rotation()), 0.01f);
    EXPECT_EQ(1, s.numOleadas) << "the level table is not read";
    EXPECT_EQ(1, s.numEnemys);
    stepFor(3);
    EXPECT_EQ(1u, vivos().size());
    EXPECT_FALSE(s.oleadasFinish);

    jefe->Caer();
    EXPECT_GE(hasta([&] { return s.oleadasFinish; }, 1.0), 0);
    EXPECT_TRUE(s.spawnObjRamdon->activeSelf());
}

TEST_F(Nivel, ABossBlockSetForMoreWavesStillClearsWhenTheBossDies) {
    // No further wave ever comes in a boss block; a wave count above one must not keep the
    // warrior locked in for good.
    engine::LogCapture log;
    SpawnEnemyRamdon& s = bloque("Jefatura", {20, 0, 10}, [](SpawnEnemyRamdon& b) {
        b.spawnBoos = true;
        b.boos = kJefe;
        b.numOleadas = 3;
    });
    entrar({20, 0, 10});
    EXPECT_TRUE(log.contains("Jefatura is a boss block with numOleadas 3"));
    vivosDe(kJefe).at(0)->Caer();
    EXPECT_GE(hasta([&] { return s.oleadasFinish; }, 2.0), 0);
    EXPECT_TRUE(puertas->moverDown);
}

TEST_F(Nivel, SubBossBlocksAndLevelTenOnSendSixWavesOfTwoBesideTheSubBoss) {
    for (bool porNivel : {false, true}) {
        SCOPED_TRACE(porNivel ? "level 10" : "sub-boss block");
        const float x = porNivel ? 60.0f : 20.0f;
        const std::string nombre = porNivel ? "Diez" : "SubJefatura";
        SpawnEnemyRamdon& s = bloque(nombre, {x, 0, 0}, [&](SpawnEnemyRamdon& b) {
            b.spawnSubBoos = !porNivel;
            b.subBoos = kSubJefe;
        });
        seleccion->NivelSeleccionado(porNivel ? 10 : 2);
        entrar({x, 0, 0});
        EXPECT_EQ(6, s.numOleadas);
        ASSERT_EQ(1u, vivosDe(kSubJefe).size());
        EXPECT_EQ((Vec3{x, 0, 0}), vivosDe(kSubJefe)[0]->transform().position());
        EXPECT_EQ(2u, vivosDe(kSoldado1).size() + vivosDe(kSoldado3).size());
        EXPECT_EQ(3u, vivos().size());

        // While the sub-boss stands it is the one enemy allowed: a wave comes only once
        // both of the last wave are dead.
        auto soldado = [&] {
            for (Soldado* e : vivos())
                if (e->getComponent<AutodesTruccion>()->pool != kSubJefe) return e;
            return static_cast<Soldado*>(nullptr);
        };
        soldado()->Caer();
        stepFor(2.5);
        EXPECT_EQ(1, s.contOleadas);
        matarTodos(kSoldado1);
        matarTodos(kSoldado3);
        ASSERT_GE(hasta([&] { return s.contOleadas == 2; }, 1.0), 0);

        // With the sub-boss dead the waves come while one enemy is left.
        matarTodos(kSubJefe);
        soldado()->Caer();
        ASSERT_GE(hasta([&] { return s.contOleadas == 3; }, 1.0), 0);
        while (!s.oleadasFinish) {
            matarTodos();
            world.step(kFrame);
            ASSERT_LT(world.time().time, 120);
        }
        EXPECT_EQ(6, s.contOleadas);
        EXPECT_EQ(0u, lineas(nombre + " wave 7"));
        EXPECT_EQ(1u, lineas("SubJefe arrives") - (porNivel ? 1u : 0u)) << "the sub-boss does not count as a wave";
        salir();
    }
    EXPECT_EQ(0u, lineas("Soldado0 arrives") + lineas("Soldado2 arrives"));
}

TEST_F(Nivel, AFixedBlockSendsOneFixedEnemyAtItsCentreJustAfterEachWaveIsDue) {
    bloque("Fijo", {20, 0, 10}, [](SpawnEnemyRamdon& b) {
        b.spawnFijo = true;
        b.enemyIndiceFijo = kFijo;
        b.gameObject().transform().setRotation(Quat::yaw(30));
    });
    entrar({20, 0, 12});
    EXPECT_TRUE(vivos().empty()) << "a hundredth of a second later";
    world.step(kFrame);
    ASSERT_EQ(1u, vivos().size()) << "one enemy, whatever the level says of numEnemys";
    Soldado* e = vivosDe(kFijo).at(0);
    EXPECT_EQ((Vec3{20, 0, 10}), e->transform().position());
    EXPECT_LT(engine::angleBetween(Quat::yaw(30), e->transform().rotation()), 0.01f) << "the block's own rotation";
}

TEST_F(Nivel, TheLastFixedWaveIsFoughtEvenWhenEveryoneElseIsDeadWhenItIsDue) {
    // Level 4: four waves, each due a second after the one before, with three or fewer
    // alive. The warrior kills every fixed enemy the moment it arrives, so at the look that
    // sends the last wave nobody stands: the block must wait for that last enemy.
    SpawnEnemyRamdon& s = bloque("Fijo", {20, 0, 0}, [](SpawnEnemyRamdon& b) {
        b.spawnFijo = true;
        b.enemyIndiceFijo = kFijo;
    });
    seleccion->NivelSeleccionado(4);
    entrar({20, 0, 0});
    int muertos = 0;
    while (!s.oleadasFinish && world.time().time < 30) {
        for (Soldado* f : vivos()) {
            f->Caer();
            ++muertos;
        }
        world.step(kFrame);
    }
    EXPECT_TRUE(s.oleadasFinish);
    EXPECT_EQ(4, muertos) << "every fixed wave came and was fought";
    EXPECT_EQ(4u, lineas("Fijo arrives"));
}

TEST_F(Nivel, AnAutomaticBlockStartsOnItsOwnWithTheDesignersWavesAndNeverClears) {
    engine::LogCapture log;
    seleccion->NivelSeleccionado(7);
    SpawnEnemyRamdon& s = bloque("Auto", {20, 0, 0}, [](SpawnEnemyRamdon& b) {
        b.spawnAuto = true;
        b.numEnemys = 2;
        b.numOleadas = 3;
        b.numEnemyesNextOleada = 0;
    });
    // No warrior inside, no table, no gates, no music: two of kind 0 (every weight is 0).
    EXPECT_EQ(2u, vivos().size());
    EXPECT_EQ(2u, vivosDe(kSoldado0).size());
    EXPECT_EQ(2u, log.count(" sin elegir Enemy"));
    EXPECT_FALSE(s.boxCollider->enabled());
    EXPECT_EQ((Vec3{0, -5, 0}), puertas->transform().position()) << "where the level put the gates at its start";
    EXPECT_FLOAT_EQ(0.4f, musica->volume());

    while (s.contOleadas < 3) {
        matarTodos();
        world.step(kFrame);
        ASSERT_LT(world.time().time, 30);
    }
    matarTodos();
    stepFor(3);
    EXPECT_FALSE(s.oleadasFinish);
    EXPECT_TRUE(s.gameObject().activeSelf());
    EXPECT_FALSE(s.spawnObjRamdon->activeSelf());
    EXPECT_EQ(6u, log.count(" sin elegir Enemy"));

    // Every activation starts its waves over.
    s.gameObject().setActive(false);
    s.gameObject().setActive(true);
    EXPECT_EQ(1, s.contOleadas);
    EXPECT_EQ(2u, vivos().size());
}

TEST_F(Nivel, AKindThePoolHasNoTemplateForIsLoggedAndTheFightGoesOn) {
    engine::LogCapture log;
    SpawnEnemyRamdon& s = bloque("Jefatura", {20, 0, 0}, [](SpawnEnemyRamdon& b) {
        b.spawnBoos = true;
        b.boos = 12;
    });
    entrar({20, 0, 0});
    EXPECT_TRUE(log.contains("Jefatura asks for enemy kind 12"));
    EXPECT_GE(hasta([&] { return s.oleadasFinish; }, 2.0), 0);
}

// ---- hand-set area waves ----

class Area : public Nivel {
protected:
    Area() {
        for (const char* nombre : {"Lancero", "Arquero"}) {
            GameObject& t = world.createTemplate(nombre);
            t.addComponent<Soldado>();
            plantillas.emplace_back(&t);
        }
    }

    SpawnEnemy& area(const std::string& nombre, Vec3 en, const std::function<void(SpawnEnemy&)>& ajustes = {}) {
        GameObject& o = world.createObject(nombre);
        o.setActive(false);
        o.transform().setPosition(en);
        o.transform().setLocalScale({3, 1, 2});
        auto& box = o.addComponent<engine::BoxCollider>();
        box.isTrigger = true;
        box.size = {2, 1, 2};
        auto& s = o.addComponent<SpawnEnemy>();
        s.enemies = plantillas;
        s.numeroDeEnemies = {2, 1};
        s.boxCollider = &box;
        s.audioFondo = clip("pelea");
        if (ajustes) ajustes(s);
        o.setActive(true);
        return s;
    }

    using Nivel::matarTodos;
    using Nivel::vivosDe;
    static std::vector<GameObject*> vivosDe(const SpawnEnemy& s) {
        std::vector<GameObject*> out;
        for (auto& e : s.listDatosUnidades)
            if (e && e->compareTag("Enemy")) out.push_back(e.get());
        return out;
    }
    static void matarTodos(const SpawnEnemy& s) {
        for (GameObject* e : vivosDe(s)) e->getComponent<Soldado>()->Caer();
    }

    std::vector<engine::Ref<GameObject>> plantillas;
};

TEST_F(Area, AWaveMakesFreshCopiesOfEachTemplateInOrderAcrossTheArea) {
    SpawnEnemy& s = area("Patio", {20, 0, 10});
    entrar({23, 0, 10});
    ASSERT_EQ(3u, s.listDatosUnidades.size());
    std::vector<std::string> nombres;
    for (auto& e : s.listDatosUnidades) {
        nombres.push_back(e->name());
        const Vec3 p = e->transform().position();
        EXPECT_GE(p.x, 17);
        EXPECT_LE(p.x, 23);
        EXPECT_GE(p.z, 8);
        EXPECT_LE(p.z, 12);
        EXPECT_EQ(0, p.y);
        EXPECT_LT(engine::angleBetween(Quat::lookRotation({1, 0, 0}), e->transform().rotation()), 0.01f);
        EXPECT_FALSE(e->isTemplate());
    }
    EXPECT_EQ((std::vector<std::string>{"Lancero", "Lancero", "Arquero"}), nombres);
    EXPECT_TRUE(pool->listEnemy.empty()) << "not taken from the enemy pool";
    EXPECT_FALSE(s.boxCollider->enabled());
    EXPECT_FLOAT_EQ(0.5f, musica->volume());
    EXPECT_EQ((Vec3{0, -5, 0}), puertas->transform().position()) << "it moves no gates";
}

TEST_F(Area, WithOneWaveItFinishesWhenThatWaveIsDead) {
    SpawnEnemy& s = area("Patio", {20, 0, 0});
    entrar({20, 0, 0});
    auto v = vivosDe(s);
    v[0]->getComponent<Soldado>()->Caer();
    v[1]->getComponent<Soldado>()->Caer();
    stepFor(2.5);
    EXPECT_FALSE(s.oleadasFinish);
    v[2]->getComponent<Soldado>()->Caer();
    const double espera = hasta([&] { return s.oleadasFinish; });
    ASSERT_GE(espera, 0);
    EXPECT_LE(espera, 1.0);
    EXPECT_FALSE(s.gameObject().activeSelf());
    EXPECT_EQ(0, musica->volume());
    EXPECT_EQ(3u, s.listDatosUnidades.size()) << "the list never shrinks";
}

TEST_F(Area, OnlyItsOwnEnemiesHoldItsWavesBack) {
    SpawnEnemy& s = area("Patio", {20, 0, 0}, [](SpawnEnemy& a) {
        a.numOleadas = 2;
        a.numEnemyesNextOleada = 0;
    });
    SpawnEnemy& otro = area("Otro", {60, 0, 0});
    pool->OnEnableObj(kSoldado0, {-20, 0, 0}, {});  // an enemy of some block, alive
    entrar({60, 0, 0});
    salir();
    entrar({20, 0, 0});
    matarTodos(s);
    ASSERT_GE(hasta([&] { return s.contOleadas == 2; }, 1.0), 0);
    matarTodos(s);
    EXPECT_GE(hasta([&] { return s.oleadasFinish; }, 1.0), 0);
    EXPECT_EQ(3u, vivosDe(otro).size());
    EXPECT_EQ(1u, vivos().size());
    EXPECT_EQ(6u, s.listDatosUnidades.size());
}

TEST_F(Area, StartedOnItsOwnItNeverFinishesSoNoBarrierWatchingItOpens) {
    SpawnEnemy& s = area("Patio", {20, 0, 0}, [](SpawnEnemy& a) {
        a.spawnAuto = true;
        a.numOleadas = 2;
    });
    EXPECT_EQ(3u, vivosDe(s).size());
    EXPECT_FLOAT_EQ(0.4f, musica->volume()) << "no music either";
    matarTodos(s);
    ASSERT_GE(hasta([&] { return s.contOleadas == 2; }, 1.0), 0);
    matarTodos(s);
    stepFor(3);
    EXPECT_FALSE(s.oleadasFinish);
    EXPECT_TRUE(s.gameObject().activeSelf());
}

TEST_F(Area, ATemplateWithoutACountIsLoggedAndLeftOut) {
    engine::LogCapture log;
    SpawnEnemy& s = area("Patio", {20, 0, 0}, [](SpawnEnemy& a) { a.numeroDeEnemies = {2}; });
    entrar({20, 0, 0});
    EXPECT_TRUE(log.contains("Patio has no count for enemy template 1"));
    EXPECT_EQ(2u, s.listDatosUnidades.size());
    matarTodos(s);
    EXPECT_GE(hasta([&] { return s.oleadasFinish; }, 1.0), 0);
}

// ---- the boss fight of a level ----

class Jefe : public Nivel {
protected:
    SpawnBoosPorNivel& jefatura(const std::string& nombre, Vec3 en) {
        GameObject& o = world.createObject(nombre);
        o.setActive(false);
        o.transform().setPosition(en);
        auto& box = o.addComponent<engine::BoxCollider>();
        box.isTrigger = true;
        box.size = {4, 2, 4};
        auto& s = o.addComponent<SpawnBoosPorNivel>();
        s.boxColliderSpawn = &box;
        s.indiceBossNivel = {kJefe, kSubJefe, kFijo, kSoldado3};
        GameObject& recompensa = world.createObject(nombre + "Recompensa");
        recompensa.setActive(false);
        s.spawnRecompensa = &recompensa;
        s.musicaDeFondo = clip("jefe");
        o.setActive(true);
        return s;
    }
};

TEST_F(Jefe, EachLevelBringsTheBossOfItsEntry) {
    const Tipo esperado[] = {kJefe, kSubJefe, kFijo, kSoldado3};
    for (int nivel = 1; nivel <= 4; ++nivel) {
        SCOPED_TRACE("level " + std::to_string(nivel));
        const Vec3 en{20.0f * static_cast<float>(nivel), 0, 10};
        jefatura("Trono" + std::to_string(nivel), en);
        seleccion->NivelSeleccionado(nivel);
        seleccion->MapaSeleccionado(nivel + 4);
        engine::LogCapture log;
        entrar(en + Vec3{0, 0, -1.5f});
        EXPECT_TRUE(log.contains(std::to_string(nivel) + " : " + std::to_string(nivel + 4)));
        const auto jefes = vivosDe(esperado[nivel - 1]);
        ASSERT_EQ(1u, jefes.size());
        EXPECT_EQ(en, jefes[0]->transform().position());
        EXPECT_LT(engine::angleBetween(Quat::lookRotation({0, 0, -1}), jefes[0]->transform().rotation()), 0.01f)
            << "facing the warrior";
        EXPECT_EQ((en - Vec3{0, 6, 0}), puertas->transform().position());
        matarTodos();
        salir();
    }
}

TEST_F(Jefe, TheFightEndsOnceEveryEnemyOfTheLevelIsDead) {
    SpawnBoosPorNivel& s = jefatura("Trono", {20, 0, 10});
    pool->OnEnableObj(kSoldado1, {-20, 0, 0}, {});  // left over from another block
    entrar({20, 0, 10});
    EXPECT_TRUE(world.events().contains("Trono boss fight starts"));
    EXPECT_FALSE(s.boxColliderSpawn->enabled());
    ASSERT_TRUE(musica->clip());
    EXPECT_EQ("jefe", musica->clip()->name());
    EXPECT_FLOAT_EQ(0.5f, musica->volume());

    matarTodos(kJefe);
    stepFor(3);
    EXPECT_TRUE(s.gameObject().activeSelf()) << "the other block's enemy holds the gates up";
    EXPECT_FALSE(s.spawnRecompensa->activeSelf());
    EXPECT_FALSE(puertas->moverDown);

    matarTodos(kSoldado1);
    const double espera = hasta([&] { return !s.gameObject().activeSelf(); });
    ASSERT_GE(espera, 0);
    EXPECT_LE(espera, 1.0);
    EXPECT_TRUE(world.events().contains("Trono boss fight over"));
    EXPECT_TRUE(puertas->moverDown);
    EXPECT_TRUE(s.spawnRecompensa->activeSelf());
    EXPECT_EQ(0, musica->volume());

    // Walking in again starts nothing.
    s.gameObject().setActive(true);
    salir();
    entrar({20, 0, 10});
    stepFor(2);
    EXPECT_EQ(1u, lineas("Trono boss fight starts"));
    EXPECT_TRUE(vivos().empty());
}

TEST_F(Jefe, ABossDeadWithinTheFirstSecondEndsTheFightAtTheFirstLook) {
    SpawnBoosPorNivel& s = jefatura("Trono", {20, 0, 10});
    entrar({20, 0, 10});
    const double inicio = cuando("Trono boss fight starts");
    matarTodos();
    ASSERT_GE(hasta([&] { return !s.gameObject().activeSelf(); }), 0);
    EXPECT_NEAR(1.0, cuando("Trono boss fight over") - inicio, kFrame);
}

TEST_F(Jefe, ALevelWithoutABossEntryIsLoggedAndTheFightStillEnds) {
    engine::LogCapture log;
    SpawnBoosPorNivel& s = jefatura("Trono", {20, 0, 10});
    s.indiceBossNivel = {kJefe, kJefe};
    seleccion->NivelSeleccionado(3);
    entrar({20, 0, 10});
    EXPECT_TRUE(log.contains("Trono has no boss for level 3"));
    EXPECT_TRUE(vivos().empty());
    EXPECT_GE(hasta([&] { return !s.gameObject().activeSelf(); }, 2.0), 0);
    EXPECT_TRUE(puertas->moverDown) << "the gates do not stay up around an empty block";
}

// ---- a block of the content's jaguar warriors, from a data file ----

TEST(BloqueDeJaguares, TheWarriorClearsBothWavesOfLevelOneAndTheBlockOpens) {
    engine::World world;
    engine::random().seed(4);
    world.setStore(std::make_unique<engine::MemoryStore>());
    testsupport::readScenesFrom(world, testsupport::gameContentDir(), testsupport::testDataDir() / "scenes");
    world.loadScene("bloque_jaguares");
    constexpr float kPaso = 1.0f / 50;
    auto stepFor = [&](double seconds) {
        const double end = world.time().time + seconds;
        while (world.time().time + 1e-6 < end) world.step(kPaso);
    };
    stepFor(1);  // the warrior lands
    gatefall::ControlPersonaje* warrior = gatefall::ControlPersonaje::Instance.get();
    ASSERT_NE(nullptr, warrior);
    auto* bloque = world.find("Bloque")->getComponent<SpawnEnemyRamdon>();
    ASSERT_NE(nullptr, bloque);
    EXPECT_FALSE(world.events().contains("Bloque fight starts")) << "the warrior starts outside the block";

    warrior->invulnerable = true;  // this is about the block, not about surviving it
    warrior->transform().setPosition({0, 0, 10});
    world.step(kPaso);
    ASSERT_TRUE(world.events().contains("Bloque fight starts"));
    auto* musica = world.find("Sonido/Musica")->getComponent<AudioSource>();
    ASSERT_TRUE(musica->clip());
    EXPECT_EQ("musica_pelea", musica->clip()->name());
    auto* pool = InstanciarPoolEnemies::Instance.get();
    ASSERT_EQ(3u, pool->listEnemy.size()) << "three jaguars for level 1";

    // The warrior turns to the nearest living jaguar and swings whenever it is within reach.
    GameObject& espada = *warrior->gameObject().find("Attacks/Atack1");
    for (int i = 0; i < 50 * 120 && !bloque->oleadasFinish; ++i) {
        const Vec3 yo = warrior->transform().position();
        float masCerca = 1e9f;
        for (auto& e : pool->listEnemy) {
            if (!e || !e->gameObject().compareTag("Enemy")) continue;
            Vec3 hacia = e->transform().position() - yo;
            hacia.y = 0;
            if (hacia.length() < masCerca) {
                masCerca = hacia.length();
                if (masCerca > 0.01f) warrior->transform().setRotation(Quat::lookRotation(hacia));
            }
        }
        espada.setActive(masCerca < 1.8f && !espada.activeSelf());
        world.step(kPaso);
    }
    espada.setActive(false);
    ASSERT_TRUE(bloque->oleadasFinish);
    std::size_t muertes = 0;
    for (auto& e : world.events().events()) muertes += e.text.find("GuerreroJaguar dies") != std::string::npos;
    EXPECT_EQ(6u, muertes) << "two waves of three";
    EXPECT_TRUE(world.events().contains("Bloque wave 2 of 2"));
    EXPECT_TRUE(world.events().contains("Bloque cleared"));
    EXPECT_TRUE(world.find("Cofre")->activeSelf());
    EXPECT_TRUE(world.find("Puertas")->getComponent<UpDownForSpawn>()->moverDown);
    EXPECT_EQ(0, musica->volume());
    EXPECT_FALSE(bloque->gameObject().activeSelf());
}

}  // namespace spawnerstest
