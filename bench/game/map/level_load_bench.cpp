// Loading a land until its first frame is over: its data files read, the maze laid and its
// blocks placed, the warrior and the dog put on the start block, both pools built. Beside
// it the test arena (no maze), measured in the same run. The goal is under 20 ms for the
// largest maze of the campaign (the last land). A play checks the joins of each scene's
// content files before it builds it; the last two measure that check on its own, for a
// play's first scene (every template read) and for a later one (the templates kept).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/content_check.hpp"
#include "app/data_dir.hpp"
#include "engine/core/random.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "game/map/laberinto.hpp"

namespace {

constexpr float kFrame = 1.0f / 50;

void CargarEscena(benchmark::State& state, const std::string& escena) {
    int bloques = 0;
    for (auto _ : state) {
        engine::World world;
        // Each world has a generator of its own: every load draws the same maze.
        engine::random().seed(3);
        world.setStore(std::make_unique<engine::MemoryStore>());
        world.events().setKeep(false);
        engine::loadSceneList(world);
        world.loadScene(escena);
        world.step(kFrame);
        if (auto* l = world.findObjectOfType<gatefall::Laberinto>()) {
            bloques = 0;
            for (const auto& columna : l->matrizJuego)
                for (int c : columna) bloques += c != gatefall::Laberinto::kVacio;
        }
    }
    state.counters["blocks"] = bloques;
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
}

// The baseline: the test arena's yard, warrior, dog, screen and pools, with no maze.
void BM_LoadArena(benchmark::State& state) { CargarEscena(state, "arena"); }
void BM_LoadFirstLand(benchmark::State& state) { CargarEscena(state, "selva"); }
void BM_LoadLastLand(benchmark::State& state) { CargarEscena(state, "mictlan"); }
// The check alone, as the play's scene builder runs it before loading the last land.
void BM_CheckLastLand(benchmark::State& state) {
    const std::filesystem::path content = gatefall::cli::defaultContentDir();
    std::size_t problems = 0;
    for (auto _ : state) {
        gatefall::cli::ContentCheck check(content);
        problems = check.checkScene("mictlan").size();
    }
    state.counters["problems"] = static_cast<double>(problems);
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
}
void BM_CheckLastLandAgain(benchmark::State& state) {
    gatefall::cli::ContentCheck check(gatefall::cli::defaultContentDir());
    check.checkScene("mictlan");
    for (auto _ : state) benchmark::DoNotOptimize(check.checkScene("mictlan").size());
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
}
BENCHMARK(BM_LoadArena)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFirstLand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLastLand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckLastLand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckLastLandAgain)->Unit(benchmark::kMillisecond);

}  // namespace
