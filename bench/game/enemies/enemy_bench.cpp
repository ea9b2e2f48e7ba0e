// What 500 enemy controllers cost in one frame: their physics-step and frame handlers
// alone, beside the same handlers of 500 components that do nothing and beside a whole
// engine frame of 500 empty components. A last figure shows the whole frame of 500
// enemies with their bodies and animators, for scale.
//
// The units stand in a ring around the warrior so that every branch runs: about a third
// chase, a third stand in range waiting out a long cooldown, a third wander out of reach.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "engine/animation/animator.hpp"
#include "engine/core/json.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/world.hpp"
#include "game/enemies/logica_enemigo.hpp"
#include "game/player/control_personaje.hpp"

namespace {

constexpr int kUnits = 500;
constexpr float kFrame = 1.0f / 50;  // one physics step per frame

class Idle : public engine::Component {
public:
    void onUpdate() override { benchmark::DoNotOptimize(this); }
    void onFixedUpdate() override { benchmark::DoNotOptimize(this); }
};

std::shared_ptr<const engine::AnimatorController> animationSet() {
    return std::make_shared<const engine::AnimatorController>(engine::AnimatorController::fromJson(
        engine::json::parse(R"({
          "parameters": [{"name": "Caminar", "type": "bool"}, {"name": "Atacar", "type": "trigger"},
                         {"name": "Muerto", "type": "bool"}],
          "states": [{"name": "Idle", "length": 1, "loop": true}, {"name": "Atacar", "length": 1}],
          "transitions": [{"from": "Idle", "to": "Atacar", "conditions": [{"parameter": "Atacar"}]},
                          {"from": "Atacar", "to": "Idle", "exitTime": 1}]})"),
        "animations/bench.json"));
}

struct Horde {
    engine::World world;
    std::vector<gatefall::LogicaEnemigo*> units;

    Horde() {
        engine::random().seed(1);
        world.events().setKeep(false);
        auto& p = world.createObject("Player");
        p.addComponent<engine::Rigidbody>().useGravity = false;
        p.addComponent<gatefall::ControlPersonaje>();
        const auto set = animationSet();
        for (int i = 0; i < kUnits; ++i) {
            const float ring = i % 3 == 0 ? 5.0f : i % 3 == 1 ? 0.9f : 30.0f;  // chase, stand, wander
            const float a = static_cast<float>(i) * 0.7f;
            auto& o = world.createObject("Enemigo");
            o.transform().setPosition({ring * std::sin(a), 0, ring * std::cos(a)});
            auto& body = o.addComponent<engine::Rigidbody>();
            body.useGravity = false;
            body.constraints = engine::RigidbodyConstraints::FreezeRotation | engine::RigidbodyConstraints::FreezePositionY;
            auto& anim = o.addComponent<engine::Animator>();
            anim.setController(set);
            auto& e = o.addComponent<gatefall::LogicaEnemigo>();
            e.rgb = &body;
            e.animator = &anim;
            e.rotacion = 5;
            e.velRum = 0;  // chasers keep their distance, so the ring stays as built
            e.cooldownAtack = 1e9f;
            e.entradaSegundos = 0;
            e.variableWalk = "Caminar";
            e.variableAtack = "Atacar";
            e.variableDead = "Muerto";
            units.push_back(&e);
        }
        for (int i = 0; i < 60; ++i) world.step(kFrame);  // past the entry pause and the first swings
    }
};

// Baseline: the same two handlers on 500 components that do nothing.
void BM_Handlers_500EmptyComponents(benchmark::State& state) {
    engine::World w;
    std::vector<engine::Component*> comps;
    for (int i = 0; i < kUnits; ++i) comps.push_back(&w.createObject("unit").addComponent<Idle>());
    w.step(kFrame);
    for (auto _ : state)
        for (engine::Component* c : comps) {
            c->onFixedUpdate();
            c->onUpdate();
        }
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
}
BENCHMARK(BM_Handlers_500EmptyComponents)->Unit(benchmark::kMicrosecond);

// Baseline: a whole engine frame (one physics step) of 500 components that do nothing.
void BM_Frame_500EmptyComponents(benchmark::State& state) {
    engine::World w;
    for (int i = 0; i < kUnits; ++i) w.createObject("unit").addComponent<Idle>();
    w.step(kFrame);
    for (auto _ : state) w.step(kFrame);
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
}
BENCHMARK(BM_Frame_500EmptyComponents)->Unit(benchmark::kMicrosecond);

// The enemy logic alone: one physics step and one frame of 500 controllers. Goal: under
// 0.2 ms.
void BM_EnemyLogic_500Units(benchmark::State& state) {
    Horde h;
    for (auto _ : state)
        for (gatefall::LogicaEnemigo* e : h.units) {
            e->onFixedUpdate();
            e->onUpdate();
        }
    int chasing = 0, standing = 0, wandering = 0;
    for (auto* e : h.units) {
        chasing += e->run;
        standing += e->atack && !e->run;
        wandering += e->patruyando;
    }
    state.counters["chasing"] = chasing;
    state.counters["standing"] = standing;
    state.counters["wandering"] = wandering;
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
}
BENCHMARK(BM_EnemyLogic_500Units)->Unit(benchmark::kMicrosecond);

// For scale: the whole frame of the same 500 units, with their bodies and animators.
void BM_Frame_500Enemies(benchmark::State& state) {
    Horde h;
    for (auto _ : state) h.world.step(kFrame);
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
}
BENCHMARK(BM_Frame_500Enemies)->Unit(benchmark::kMicrosecond);

}  // namespace
