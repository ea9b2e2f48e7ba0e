// Frame-loop figures: what the engine itself costs before any game logic runs.
#include <benchmark/benchmark.h>

#include "engine/scene/world.hpp"

namespace {

class Idle : public engine::Component {
public:
    void onUpdate() override { benchmark::DoNotOptimize(this); }
    void onFixedUpdate() override { benchmark::DoNotOptimize(this); }
};

class Sleeper : public engine::Component {
public:
    engine::Routine Tick() {
        for (;;) co_await engine::nextFrame();
    }
};

// 10,000 active components whose handlers do nothing, and one physics step per frame.
void BM_FrameWith10000Components(benchmark::State& state) {
    engine::World w;
    for (int i = 0; i < 100; ++i) {
        auto& parent = w.createObject("group");
        for (int j = 0; j < 100; ++j) w.createObject("unit", &parent).addComponent<Idle>();
    }
    w.step(0.02f);
    for (auto _ : state) w.step(0.02f);
    state.counters["components"] = static_cast<double>(w.liveComponentCount());
}
BENCHMARK(BM_FrameWith10000Components)->Unit(benchmark::kMicrosecond);

// 10,000 routines that all resume in the same frame.
void BM_Resume10000Routines(benchmark::State& state) {
    engine::World w;
    std::vector<Sleeper*> owners;
    for (int i = 0; i < 100; ++i) owners.push_back(&w.createObject("owner").addComponent<Sleeper>());
    for (int i = 0; i < 10000; ++i) {
        Sleeper* o = owners[static_cast<std::size_t>(i % 100)];
        o->startRoutine(o->Tick());
    }
    w.step(1.0f / 60);
    std::uint64_t frame = w.time().frameCount;
    for (auto _ : state) w.scheduler().resume(++frame);
    state.counters["routines"] = static_cast<double>(w.scheduler().pending());
}
BENCHMARK(BM_Resume10000Routines)->Unit(benchmark::kMicrosecond);

}  // namespace
