// The animator's frame cost for a crowded level: 500 units, each with a few looping
// states, a footstep event per clip and float-driven transitions. Goal: one update of all
// of them under 0.2 ms in the release build.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animator.hpp"
#include "engine/core/json.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/world.hpp"

namespace animbench {

class BenchFootsteps : public engine::Component {
public:
    int steps = 0;
    void Footstep() { ++steps; }
};

}  // namespace animbench

GF_REGISTER_COMPONENT(animbench::BenchFootsteps, "BenchFootsteps") { t.op("Footstep", &animbench::BenchFootsteps::Footstep); }

namespace {

constexpr int kUnits = 500;
constexpr float kFrame = 1.0f / 60.0f;

const char* kUnitSet = R"({
  "parameters": [{"name": "Speed", "type": "float"}, {"name": "Hit", "type": "trigger"}],
  "states": [
    {"name": "Idle", "length": 1.0, "loop": true, "events": [{"time": 0.5, "function": "Footstep"}]},
    {"name": "Walk", "length": 0.8, "loop": true, "events": [{"time": 0.4, "function": "Footstep"}]},
    {"name": "Run",  "length": 0.6, "loop": true, "speed": 1.2, "events": [{"time": 0.3, "function": "Footstep"}]},
    {"name": "Pain", "length": 0.4}
  ],
  "transitions": [
    {"from": "Any",  "to": "Pain", "conditions": [{"parameter": "Hit"}]},
    {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Speed", "greater": 0.1}]},
    {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "Speed", "less": 0.1}]},
    {"from": "Walk", "to": "Run",  "conditions": [{"parameter": "Speed", "greater": 2}]},
    {"from": "Run",  "to": "Walk", "conditions": [{"parameter": "Speed", "less": 2}]},
    {"from": "Pain", "to": "Idle", "exitTime": 1}
  ]
})";

struct Crowd {
    engine::World world;
    std::vector<engine::Animator*> animators;

    Crowd() {
        auto set = std::make_shared<const engine::AnimatorController>(
            engine::AnimatorController::fromJson(engine::json::parse(kUnitSet), "animations/bench.json"));
        for (int i = 0; i < kUnits; ++i) {
            auto& o = world.createObject("Unit" + std::to_string(i));
            o.addComponent<animbench::BenchFootsteps>();
            auto& a = o.addComponent<engine::Animator>();
            a.setController(set);
            a.setFloat("Speed", static_cast<float>(i % 3) * 1.5f);  // idle, walking and running units
            animators.push_back(&a);
        }
        world.step(kFrame);  // settle into their states
    }
};

// One animator update of the whole crowd (what the frame's late update costs).
void BM_AnimatorUpdate500(benchmark::State& state) {
    Crowd crowd;
    auto& system = crowd.world.system<engine::AnimatorSystem>();
    for (auto _ : state) system.update(kFrame);
    state.counters["units"] = static_cast<double>(system.animatorCount());
}
BENCHMARK(BM_AnimatorUpdate500)->Unit(benchmark::kMicrosecond);

// The same with every unit's speed set by name first, as the movement code does each frame.
void BM_AnimatorSetFloatAndUpdate500(benchmark::State& state) {
    Crowd crowd;
    auto& system = crowd.world.system<engine::AnimatorSystem>();
    float speed = 0;
    for (auto _ : state) {
        speed = speed > 3 ? 0 : speed + 0.05f;
        for (engine::Animator* a : crowd.animators) a->setFloat("Speed", speed);
        system.update(kFrame);
    }
}
BENCHMARK(BM_AnimatorSetFloatAndUpdate500)->Unit(benchmark::kMicrosecond);

}  // namespace
