// One frame of the horde arena with one physics step in it: the warrior beset by a
// hundred enemies of the four kinds (chasing, standing in reach, swinging, casting darts),
// the dog biting them, both pools, the floating labels and the game screen. Beside it the
// same arena with no enemy, measured in the same run. The goal is a horde frame under
// half a millisecond.
//
// Nobody may die, or the horde would thin out while it is measured: the warrior's health
// and the enemies' are out of reach of any hit, while every hit is still felt, rolled,
// narrated and labelled as in play.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <thread>

#include "engine/core/random.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "game/abilities/autodes_truccion.hpp"
#include "game/abilities/instanciar_pool_enemies.hpp"
#include "game/enemies/logica_enemigo.hpp"
#include "game/player/control_personaje.hpp"
#include "game/player/logica_vida.hpp"

namespace {

constexpr float kFrame = 1.0f / 50;  // the physics step: one per frame
constexpr float kTough = 1e9f;

struct HordeArena {
    engine::World world;
    gatefall::InstanciarPoolEnemies* pool = nullptr;

    explicit HordeArena(int enemies) {
        engine::random().seed(1);
        world.setStore(std::make_unique<engine::MemoryStore>());
        world.events().setKeep(false);
        engine::loadSceneList(world);
        world.loadScene("arena-horde");
        world.find("Horda")->setActive(false);  // the horde comes all at once here
        world.step(kFrame);
        auto* warrior = gatefall::ControlPersonaje::Instance.get();
        warrior->logicaVida->vidaMax = warrior->logicaVida->vida = kTough;
        warrior->salvavidas = false;
        pool = gatefall::InstanciarPoolEnemies::Instance.get();
        for (auto& t : pool->obj) t->getComponent<gatefall::LogicaEnemigo>()->hp = kTough;
        // Rings around the warrior, inside every kind's chase radius.
        for (int i = 0; i < enemies; ++i) {
            const float a = static_cast<float>(i) * 2.4f;
            const float r = 3.0f + static_cast<float>(i % 7);
            pool->OnEnableObj(i % 4, {r * std::sin(a), 0, r * std::cos(a)}, engine::Quat::yaw(a * 57.3f + 180));
        }
        // Entry pauses over, everyone has closed in and the fight is on.
        for (int i = 0; i < 200; ++i) world.step(kFrame);
    }
};

void BM_HordeFrame(benchmark::State& state) {
    HordeArena arena(static_cast<int>(state.range(0)));
    for (auto _ : state) arena.world.step(kFrame);
    // What the horde was doing at the end, to show it was a fight and not a crowd standing about.
    int vivos = 0, corriendo = 0, atacando = 0;
    for (auto& e : arena.pool->listEnemy) {
        auto* l = e->getComponent<gatefall::LogicaEnemigo>();
        vivos += e->gameObject().compareTag("Enemy");
        corriendo += l->run;
        atacando += l->atack;
    }
    state.counters["enemies"] = vivos;
    state.counters["running"] = corriendo;
    state.counters["attacking"] = atacando;
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
}
// 0 is the baseline: the same arena, the warrior, the dog, the pools and the screen.
BENCHMARK(BM_HordeFrame)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
