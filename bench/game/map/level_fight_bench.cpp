// One frame of a campaign level in its fullest fight, with one physics step in it: the
// last land's largest maze at level 4, the warrior in a route block with the gates up, the
// block's traps armed, the dog biting, both pools, the floating labels and the game screen,
// and eight enemies alive (two waves of four: one more than the level table ever lets live
// at once, since the next wave waits until at most three are left). Beside it, in the
// same run, the same level with the warrior standing on the start block and nothing
// fighting. The goal is a fight frame under half a millisecond.
//
// Nobody may die, or the fight would thin out while it is measured: every unit's health
// is out of reach of any hit, while every hit is still rolled, narrated and labelled.
#include <benchmark/benchmark.h>

#include <memory>
#include <thread>

#include "engine/core/random.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "game/abilities/autodes_truccion.hpp"
#include "game/abilities/instanciar_pool_enemies.hpp"
#include "game/enemies/logica_enemigo.hpp"
#include "game/map/controlador_game.hpp"
#include "game/map/enemigos_del_nivel.hpp"
#include "game/map/nivel_de_mapa_select.hpp"
#include "game/map/spawn_enemy_ramdon.hpp"
#include "game/player/control_personaje.hpp"
#include "game/player/logica_vida.hpp"

namespace {

constexpr float kFrame = 1.0f / 50;  // the physics step: one per frame
constexpr float kTough = 1e9f;

struct LevelFight {
    engine::World world;
    int alive = 0;

    explicit LevelFight(bool fight) {
        engine::random().seed(2);
        world.setStore(std::make_unique<engine::MemoryStore>());
        world.events().setKeep(false);
        engine::loadSceneList(world);
        world.loadScene(0);
        world.step(kFrame);
        const auto& scenes = world.sceneList();
        int index = 0;
        for (std::size_t i = 0; i < scenes.size(); ++i)
            if (scenes[i] == "mictlan") index = static_cast<int>(i);
        if (auto* seleccion = gatefall::NivelDeMapaSelect::Instance.get()) {
            seleccion->MapaSeleccionado(36);
            seleccion->NivelSeleccionado(4);
            seleccion->ScenaSeleccionada(index);
        }
        world.loadScene("mictlan");
        world.step(kFrame);

        auto* warrior = gatefall::ControlPersonaje::Instance.get();
        warrior->logicaVida->vidaMax = warrior->logicaVida->vida = kTough;
        warrior->salvavidas = false;
        for (auto& t : gatefall::InstanciarPoolEnemies::Instance->obj)
            t->getComponent<gatefall::LogicaEnemigo>()->hp = kTough;
        if (!fight) {
            for (int i = 0; i < 300; ++i) world.step(kFrame);
            return;
        }
        gatefall::SpawnEnemyRamdon* ruta = nullptr;
        for (auto* s : world.findObjectsOfType<gatefall::SpawnEnemyRamdon>())
            if (!s->spawnBoos && !s->spawnSubBoos && s->boxCollider && s->trampasBloque) ruta = s;
        if (!ruta) return;
        gatefall::ControladorGame::Instance->PosicionarPlayer(ruta->boxCollider->transform().position() +
                                                              engine::Vec3{0, 1, 0});
        // The first wave in, then the second let in beside it.
        for (int i = 0; i < 200 && ruta->contOleadas < 1; ++i) world.step(kFrame);
        ruta->numEnemyesNextOleada = ruta->numEnemys;
        for (int i = 0; i < 200 && ruta->contOleadas < 2; ++i) world.step(kFrame);
        ruta->numEnemyesNextOleada = 0;
        // Entry pauses over, everyone has closed in and the fight is on.
        for (int i = 0; i < 200; ++i) world.step(kFrame);
        alive = gatefall::EnemigosDelNivel::Vivos();
    }
};

void Medir(benchmark::State& state, bool fight) {
    LevelFight level(fight);
    for (auto _ : state) level.world.step(kFrame);
    int atacando = 0;
    for (auto& e : gatefall::InstanciarPoolEnemies::Instance->listEnemy)
        atacando += e->getComponent<gatefall::LogicaEnemigo>()->atack;
    state.counters["enemies"] = gatefall::EnemigosDelNivel::Vivos();
    state.counters["attacking"] = atacando;
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
    if (fight && level.alive < 8) state.SkipWithError("the fight did not reach eight enemies alive");
}

// The baseline: the same level, the warrior on the start block, nothing fighting.
void BM_LevelFrameQuiet(benchmark::State& state) { Medir(state, false); }
void BM_LevelFrameFullFight(benchmark::State& state) { Medir(state, true); }
BENCHMARK(BM_LevelFrameQuiet)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelFrameFullFight)->Unit(benchmark::kMicrosecond);

}  // namespace
