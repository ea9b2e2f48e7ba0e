// A level's start with the largest maze a level is expected to have (8 x 12 blocks): the
// route, the side masks, placing and opening every block, the warrior on the start block,
// up to the end of the first frame. Beside it, in the same run: the same level start with
// the same number of blocks copied straight onto the grid with no route drawn, and the
// route and masks alone with nothing placed.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/core/random.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/world.hpp"
#include "game/map/bloques.hpp"
#include "game/map/controlador_game.hpp"
#include "game/map/laberinto.hpp"
#include "game/map/up_down_for_spawn.hpp"
#include "game/player/control_personaje.hpp"

namespace {

constexpr int kX = 8;
constexpr int kY = 12;
constexpr float kSize = 10;
constexpr std::uint64_t kSeed = 7;

engine::BoxCollider& caja(engine::GameObject& o, engine::Vec3 size) {
    auto& c = o.addComponent<engine::BoxCollider>();
    c.size = size;
    return c;
}

// A block as the level's templates are: a floor and four walls in the order +Z, +X, -Z, -X.
gatefall::Bloques& plantilla(engine::World& w, const char* name) {
    engine::GameObject& t = w.createTemplate(name);
    caja(t, {kSize, 1, kSize}).center = {0, -0.5f, 0};
    auto& b = t.addComponent<gatefall::Bloques>();
    const engine::Vec3 lados[] = {{0, 1.5f, 4.75f}, {4.75f, 1.5f, 0}, {0, 1.5f, -4.75f}, {-4.75f, 1.5f, 0}};
    for (int k = 0; k < 4; ++k) {
        engine::GameObject& muro = t.createChild("Muro" + std::to_string(k));
        muro.transform().setLocalPosition(lados[k]);
        caja(muro, k % 2 == 0 ? engine::Vec3{kSize, 3, 0.5f} : engine::Vec3{0.5f, 3, kSize});
        b.puertas.push_back(&muro);
    }
    return b;
}

// The level controller, the gate set and the warrior, as every level has them.
void nivel(engine::World& w) {
    auto& game = w.createObject("ControladorGame").addComponent<gatefall::ControladorGame>();
    engine::GameObject& puertas = w.createObject("Puertas");
    auto& rb = puertas.addComponent<engine::Rigidbody>();
    rb.isKinematic = true;
    auto& gates = puertas.addComponent<gatefall::UpDownForSpawn>();
    gates.rgb = &rb;
    game.puertas = &gates;
    engine::GameObject& warrior = w.createObject("Player");
    warrior.setTag("Player");
    auto& wrb = warrior.addComponent<engine::Rigidbody>();
    auto& cap = warrior.addComponent<engine::CapsuleCollider>();
    cap.center = {0, 1, 0};
    warrior.addComponent<gatefall::ControlPersonaje>().rgb = &wrb;
}

gatefall::Laberinto& generador(engine::World& w) {
    auto& l = w.createObject("Laberinto").addComponent<gatefall::Laberinto>();
    l.size = kSize;
    l.x = kX;
    l.y = kY;
    l.bloqueInicial = &plantilla(w, "BloqueInicio");
    l.bloque = &plantilla(w, "BloqueRuta");
    l.bloqueFinal = &plantilla(w, "BloqueFinal");
    l.bloqueMision = &plantilla(w, "BloqueMision");
    return l;
}

// How many blocks the seeded maze has.
int bloquesDelLaberinto() {
    engine::World w;
    w.events().setKeep(false);
    engine::random().seed(kSeed);
    auto& l = w.createObject("Laberinto").addComponent<gatefall::Laberinto>();
    l.x = kX;
    l.y = kY;
    l.CrearMundo();
    int n = 0;
    for (auto& columna : l.matrizJuego)
        for (int c : columna) n += c != 0;
    return n;
}

void BM_MazeLevelToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        engine::World w;
        engine::random().seed(kSeed);
        w.events().setKeep(false);
        nivel(w);
        generador(w);
        w.step(1.0f / 60);  // the generator starts: route, masks, blocks, warrior
        benchmark::DoNotOptimize(w.liveComponentCount());
    }
    state.counters["blocks"] = bloquesDelLaberinto();
}
BENCHMARK(BM_MazeLevelToFirstFrame)->Unit(benchmark::kMicrosecond);

// Baseline: the same level and the same number of blocks, copied onto the grid row by
// row and closed on every side, with no route drawn.
void BM_SameBlocksCopiedWithoutAMaze(benchmark::State& state) {
    const int n = bloquesDelLaberinto();
    for (auto _ : state) {
        engine::World w;
        w.events().setKeep(false);
        nivel(w);
        gatefall::Bloques& b = plantilla(w, "BloqueRuta");
        for (int k = 0; k < n; ++k) {
            engine::GameObject& copia = w.instantiate(
                b.gameObject(), engine::Vec3{kSize * static_cast<float>(k % kX), 0, kSize * static_cast<float>(k / kX)},
                engine::Quat::identity());
            copia.getComponent<gatefall::Bloques>()->Inicializar(0);
        }
        w.step(1.0f / 60);
        benchmark::DoNotOptimize(w.liveComponentCount());
    }
    state.counters["blocks"] = n;
}
BENCHMARK(BM_SameBlocksCopiedWithoutAMaze)->Unit(benchmark::kMicrosecond);

// The route and the side masks alone, nothing placed.
void BM_RouteAndMasksOnly(benchmark::State& state) {
    engine::World w;
    w.events().setKeep(false);
    auto& l = w.createObject("Laberinto").addComponent<gatefall::Laberinto>();
    l.x = kX;
    l.y = kY;
    for (auto _ : state) {
        engine::random().seed(kSeed);
        l.CrearMundo();
        benchmark::DoNotOptimize(l.matrizBloques.data());
    }
}
BENCHMARK(BM_RouteAndMasksOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
