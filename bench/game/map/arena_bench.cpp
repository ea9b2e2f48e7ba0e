// One frame of the test arena as the game plays it: the warrior walking, the game screen,
// the dummy striking, the pools with their labels.
#include <benchmark/benchmark.h>

#include "engine/scene/scene_file.hpp"
#include "engine/ui/ui.hpp"
#include "engine/scene/world.hpp"

namespace {

void BM_ArenaFrame(benchmark::State& state) {
    engine::World w;
    engine::loadSceneList(w);
    w.events().setKeep(false);
    w.loadScene("arena");
    // Walk in a circle so movement, turning, triggers and the animator all work.
    if (auto* j = w.findObjectOfType<engine::Joystick>()) j->setInput(1, 0.3f);
    for (int i = 0; i < 120; ++i) w.step(1.0f / 60);
    for (auto _ : state) w.step(1.0f / 60);
}
BENCHMARK(BM_ArenaFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
