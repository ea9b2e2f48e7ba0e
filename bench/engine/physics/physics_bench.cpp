// The physics step of a crowded level, and the sphere queries the auto-aim and the dog
// make: 500 moving bodies (capsules and spheres), 100 solid boxes (ground, walls, blocks)
// and 200 trigger volumes (boxes and spheres). The step must stay well under a
// millisecond on a phone; the goal on a desktop core is 0.3 ms.
#include "engine/physics/physics.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/scene/world.hpp"

namespace {

using engine::Vec3;

// What a unit's hit handler costs at the least: it is called.
class TriggerCounter : public engine::Component {
public:
    long long* count = nullptr;
    void onTriggerEnter(engine::Collider&) override { ++*count; }
    void onTriggerExit(engine::Collider&) override { ++*count; }
};

constexpr int kBodies = 500, kSolids = 100, kTriggers = 200;
constexpr float kArena = 80;  // side of the square level
constexpr int kDirections = 64;
constexpr int kEnemyLayer = 8, kVolumeLayer = 2;

class Arena {
public:
    Arena() {
        std::mt19937 rng(20240601);
        auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        const float edge = kArena / 2 - 2;

        auto& ground = world.createObject("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<engine::BoxCollider>().size = {kArena, 1, kArena};
        for (int side = 0; side < 4; ++side) {  // the level's outer walls
            auto& o = world.createObject("Edge");
            const float at = kArena / 2 + 0.5f;
            const bool alongX = side < 2;
            o.transform().setPosition(alongX ? Vec3{0, 1.5f, side == 0 ? at : -at} : Vec3{side == 2 ? at : -at, 1.5f, 0});
            o.addComponent<engine::BoxCollider>().size = alongX ? Vec3{kArena + 2, 3, 1} : Vec3{1, 3, kArena + 2};
        }
        for (int i = 5; i < kSolids; ++i) {  // walls and blocks, a third of them turned
            auto& o = world.createObject("Wall");
            o.transform().setPosition({uniform(-edge, edge), 1.5f, uniform(-edge, edge)});
            if (i % 3 == 0) o.transform().setRotation(engine::Quat::euler(0, uniform(0, 90), 0));
            o.addComponent<engine::BoxCollider>().size = {uniform(1, 6), 3, uniform(1, 2)};
        }
        for (int i = 0; i < kTriggers; ++i) {
            auto& o = world.createObject("Volume");
            o.setLayer(kVolumeLayer);
            o.transform().setPosition({uniform(-edge, edge), 1, uniform(-edge, edge)});
            if (i % 4 == 0) {
                auto& s = o.addComponent<engine::SphereCollider>();
                s.radius = uniform(1, 2);
                s.isTrigger = true;
            } else {
                auto& b = o.addComponent<engine::BoxCollider>();
                b.size = {uniform(2, 4), 2, uniform(2, 4)};
                b.isTrigger = true;
            }
            o.addComponent<TriggerCounter>().count = &notifications;
        }
        for (int i = 0; i < kBodies; ++i) {
            auto& o = world.createObject("Unit");
            o.setLayer(kEnemyLayer);
            o.transform().setPosition({uniform(-edge, edge), 1, uniform(-edge, edge)});
            if (i % 10 < 7) {
                auto& c = o.addComponent<engine::CapsuleCollider>();
                c.radius = 0.4f;
                c.height = 1.8f;
            } else {
                o.addComponent<engine::SphereCollider>().radius = 0.4f;
            }
            auto& rb = o.addComponent<engine::Rigidbody>();
            rb.constraints = engine::RigidbodyConstraints::FreezeRotation;
            o.addComponent<TriggerCounter>().count = &notifications;
            bodies.push_back(&rb);
        }
        for (int i = 0; i < kDirections; ++i) {
            float a = 6.2831853f * static_cast<float>(i) / kDirections;
            directions.push_back(Vec3{std::sin(a), 0, std::cos(a)} * 3.0f);
        }
        physics = &world.system<engine::PhysicsWorld>();
        for (int i = 0; i < 50; ++i) step();  // let everything land
    }

    // What the game does each physics step: every unit steers, then the physics runs.
    void step() {
        const int turn = ticks++ / 25;
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            Vec3 d = directions[(i * 7 + static_cast<std::size_t>(turn)) % kDirections];
            bodies[i]->velocity = {d.x, bodies[i]->velocity.y, d.z};
        }
        physics->fixedStep(0.02f);
    }

    engine::World world;
    engine::PhysicsWorld* physics = nullptr;
    std::vector<engine::Rigidbody*> bodies;
    std::vector<Vec3> directions;
    long long notifications = 0;
    int ticks = 0;
};

// The steps whose trigger notifications are counted, the same ones in every run: the
// timed loop's length is the library's choice, and the crowd meets more or fewer volumes
// as it wanders, so an average over it would tell the two runs' work apart. The two
// broad phases find the same pairs but hand the contacts over in another order, so the
// crowd drifts a few centimetres apart and the counts differ in the last digits.
constexpr int kCountedSteps = 250;

// Arg 0: the sweep the game uses; arg 1: every pair tested, the plain baseline the
// sweep's gain is measured against in the same run.
void BM_PhysicsStep_500Bodies100Solids200Triggers(benchmark::State& state) {
    Arena arena;
    const bool allPairs = state.range(0) != 0;
    arena.physics->setBroadPhase(allPairs ? engine::BroadPhase::AllPairs : engine::BroadPhase::Sweep);
    const long long before = arena.notifications;
    for (int i = 0; i < kCountedSteps; ++i) arena.step();
    const double perStep = static_cast<double>(arena.notifications - before) / kCountedSteps;
    for (auto _ : state) arena.step();
    state.counters["notifications/step"] = benchmark::Counter(perStep);
    state.SetLabel(allPairs ? "baseline: every pair tested" : "sweep");
}
BENCHMARK(BM_PhysicsStep_500Bodies100Solids200Triggers)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_OverlapSphere_800Colliders(benchmark::State& state) {
    Arena arena;
    const std::uint32_t mask = state.range(0) ? engine::layerBit(kEnemyLayer) : engine::kAllLayers;
    std::vector<engine::Collider*> found;
    std::size_t total = 0;
    int i = 0;
    for (auto _ : state) {
        // Around one unit after another, as each auto-aims.
        Vec3 c = arena.bodies[static_cast<std::size_t>(i++ % kBodies)]->position();
        total += arena.physics->overlapSphere(c, 5.0f, found, mask);
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["found"] = benchmark::Counter(static_cast<double>(total) / static_cast<double>(state.iterations()));
    state.SetLabel(state.range(0) ? "enemy layer" : "all layers");
}
BENCHMARK(BM_OverlapSphere_800Colliders)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Raycast_800Colliders(benchmark::State& state) {
    Arena arena;
    int i = 0;
    for (auto _ : state) {
        const auto* rb = arena.bodies[static_cast<std::size_t>(i++ % kBodies)];
        auto hit = arena.physics->raycast(rb->position() + Vec3{0, 3, 0}, {1, -0.2f, 0.5f}, 30.0f);
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_Raycast_800Colliders)->Unit(benchmark::kMicrosecond);

}  // namespace
