// What a drawn frame costs: the horde arena and a level of the campaign in a full fight at 1280x720, each frame the
// game's step, the whole scene and screen drawn, and a wait until the picture is done
// (glFinish), under whatever GL the offscreen driver finds (Mesa's llvmpipe on the CI
// machine). Reported: the median frame, the draw calls and shapes per frame and the
// renderer. Beside it, in the same run: the same fight stepped headless (what play
// --headless pays, which never touches the renderer), and 1000 lit cubes, the figure the
// machine was first measured by.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/random.hpp"
#include "engine/effects/particles.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "game/abilities/autodes_truccion.hpp"
#include "game/abilities/instanciar_pool_enemies.hpp"
#include "game/enemies/logica_enemigo.hpp"
#include "game/events/narration.hpp"
#include "game/player/control_personaje.hpp"
#include "game/player/logica_vida.hpp"
#include "platform/gl/renderer.hpp"
#include "platform/sdl/game_window.hpp"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr float kTough = 1e9f;

// Mesa's software renderer draws on as many threads as it is given, and every ratio here
// moves with that: pinned to four unless the caller names another count.
constexpr const char* kMesaThreads = "4";

double mesaThreads() {
    const char* n = std::getenv("LP_NUM_THREADS");
    return n ? std::atof(n) : 0;
}

std::unique_ptr<platform::GameWindow> openWindow(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LP_NUM_THREADS", kMesaThreads, 0);
    try {
        return std::make_unique<platform::GameWindow>(platform::WindowConfig{});
    } catch (const platform::WindowError& e) {
        state.SkipWithError(e.what());
        return nullptr;
    }
}

// The horde arena with `enemies` around the warrior, nobody able to die, the fight on.
void fight(engine::World& world, int enemies) {
    engine::random().seed(1);
    world.setStore(std::make_unique<engine::MemoryStore>());
    world.events().setKeep(false);
    engine::loadSceneList(world);
    world.loadScene("arena-horde");
    world.find("Horda")->setActive(false);
    world.step(kFrame);
    auto* warrior = gatefall::ControlPersonaje::Instance.get();
    warrior->logicaVida->vidaMax = warrior->logicaVida->vida = kTough;
    warrior->salvavidas = false;
    auto* pool = gatefall::InstanciarPoolEnemies::Instance.get();
    for (auto& t : pool->obj) t->getComponent<gatefall::LogicaEnemigo>()->hp = kTough;
    for (int i = 0; i < enemies; ++i) {
        const float a = static_cast<float>(i) * 2.4f;
        const float r = 3.0f + static_cast<float>(i % 7);
        pool->OnEnableObj(i % 4, {r * std::sin(a), 0, r * std::cos(a)}, engine::Quat::yaw(a * 57.3f + 180));
    }
    for (int i = 0; i < 240; ++i) world.step(kFrame);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void report(benchmark::State& state, const std::vector<double>& ms, const platform::GameWindow& w) {
    state.counters["median_ms"] = median(ms);
    state.counters["draw_calls"] = w.stats().drawCalls;
    state.counters["shapes"] = static_cast<double>(w.stats().instances);
    state.counters["ui_quads"] = static_cast<double>(w.stats().uiQuads);
    state.counters["triangles"] = static_cast<double>(w.stats().triangles);
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
    state.counters["mesa_threads"] = mesaThreads();
    state.SetLabel(w.rendererDescription() + "; LP_NUM_THREADS=" + std::to_string(static_cast<int>(mesaThreads())));
}

// Times every iteration's frame, drawn and finished on the window (stepping the world
// first when `step`), and reports the median with the renderer's counts.
void timeDrawnFrames(benchmark::State& state, engine::World& world, platform::GameWindow& window, bool step) {
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (step) world.step(kFrame);
        window.present(world);
        window.finish();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    report(state, ms, window);
}

void BM_FightFrameDrawn(benchmark::State& state) {
    auto window = openWindow(state);
    if (!window) return;
    engine::World world;
    fight(world, static_cast<int>(state.range(0)));
    timeDrawnFrames(state, world, *window, true);
}
BENCHMARK(BM_FightFrameDrawn)->Arg(24)->Arg(100)->Iterations(600)->Unit(benchmark::kMillisecond);

// The same frames without a window: the cost of the game alone.
void BM_FightFrameHeadless(benchmark::State& state) {
    engine::World world;
    fight(world, static_cast<int>(state.range(0)));
    for (auto _ : state) world.step(kFrame);
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
}
BENCHMARK(BM_FightFrameHeadless)->Arg(24)->Arg(100)->Unit(benchmark::kMillisecond);

// A level of the campaign (the first land, map 1's scene) in a full fight: the walls,
// gates, torches and props of its maze, the minimap, and `enemies` of the land around the
// warrior, nobody able to die.
void levelFight(engine::World& world, int enemies) {
    engine::random().seed(7);
    world.setStore(std::make_unique<engine::MemoryStore>());
    world.events().setKeep(false);
    engine::loadSceneList(world);
    world.loadScene("selva");
    world.step(kFrame);
    auto* warrior = gatefall::ControlPersonaje::Instance.get();
    warrior->logicaVida->vidaMax = warrior->logicaVida->vida = kTough;
    warrior->salvavidas = false;
    auto* pool = gatefall::InstanciarPoolEnemies::Instance.get();
    for (auto& t : pool->obj) t->getComponent<gatefall::LogicaEnemigo>()->hp = kTough;
    const engine::Vec3 at = warrior->transform().position();
    for (int i = 0; i < enemies; ++i) {
        const float a = static_cast<float>(i) * 2.4f;
        const float r = 1.5f + static_cast<float>(i % 3);
        pool->OnEnableObj(i % 4, at + engine::Vec3{r * std::sin(a), 0, r * std::cos(a)}, engine::Quat::yaw(a * 57.3f + 180));
    }
    for (int i = 0; i < 240; ++i) world.step(kFrame);
}

void BM_LevelFightFrameDrawn(benchmark::State& state) {
    auto window = openWindow(state);
    if (!window) return;
    engine::World world;
    levelFight(world, static_cast<int>(state.range(0)));
    timeDrawnFrames(state, world, *window, true);
}
BENCHMARK(BM_LevelFightFrameDrawn)->Arg(12)->Iterations(600)->Unit(benchmark::kMillisecond);

// The same level fight with its blows seen: a blow landing on one of the enemies every
// eighth frame (sparks, dust, its number), the warrior hurt every half second and a skill
// every second and a half in turn, as a busy fight raises them.
void BM_LevelFightWithEffectsDrawn(benchmark::State& state) {
    auto window = openWindow(state);
    if (!window) return;
    engine::World world;
    levelFight(world, static_cast<int>(state.range(0)));
    std::vector<engine::GameObject*> enemies;
    world.forEachObject([&](engine::GameObject& o) {
        if (o.activeInHierarchy() && o.getComponent<gatefall::LogicaEnemigo>()) enemies.push_back(&o);
    });
    const char* const skills[] = {"Giro", "SlashProyectil", "AreaSol"};
    std::vector<double> ms;
    std::size_t frame = 0, most = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        world.step(kFrame);
        const engine::Vec3 at = gatefall::ControlPersonaje::Instance->transform().position();
        if (frame % 8 == 0 && !enemies.empty()) {
            const engine::GameObject& e = *enemies[frame / 8 % enemies.size()];
            gatefall::Raise(world, gatefall::events::Damage{gatefall::events::Blanco::Enemy, e.name(), 30, "Atack1",
                                                            e.transform().position() + engine::Vec3{0, 1, 0}});
        }
        if (frame % 30 == 0)
            gatefall::Raise(world, gatefall::events::Damage{gatefall::events::Blanco::Warrior, "Warrior", 3, "GolpeJaguar",
                                                            at + engine::Vec3{0, 1, 0}});
        if (frame % 90 == 0) gatefall::Raise(world, gatefall::events::Skill{skills[frame / 90 % 3], 3});
        window->present(world);
        window->finish();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        most = std::max(most, world.system<engine::effects::ParticleSystem>().particles().size());
        ++frame;
    }
    report(state, ms, *window);
    state.counters["enemies_struck"] = static_cast<double>(enemies.size());
    state.counters["particles_most"] = static_cast<double>(most);
    state.counters["particles_last"] =
        static_cast<double>(world.system<engine::effects::ParticleSystem>().particles().size());
}
BENCHMARK(BM_LevelFightWithEffectsDrawn)->Arg(12)->Iterations(600)->Unit(benchmark::kMillisecond);

// The same level frames without a window: what play --headless pays for them.
void BM_LevelFightFrameHeadless(benchmark::State& state) {
    engine::World world;
    levelFight(world, static_cast<int>(state.range(0)));
    for (auto _ : state) world.step(kFrame);
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
}
BENCHMARK(BM_LevelFightFrameHeadless)->Arg(12)->Unit(benchmark::kMillisecond);

// 1000 cubes in a 10 x 10 x 10 block, lit, seen whole: one instanced draw.
void BM_ThousandCubes(benchmark::State& state) {
    auto window = openWindow(state);
    if (!window) return;
    engine::World world;
    world.setStore(std::make_unique<engine::MemoryStore>());
    engine::GameObject& cam = world.createObject("Camera");
    cam.addComponent<engine::Camera>();
    cam.transform().setPosition({0, 14, -22});
    cam.transform().setRotation(engine::Quat::euler(30, 0, 0));
    for (int i = 0; i < 1000; ++i) {
        engine::GameObject& c = world.createObject("Cube");
        c.addComponent<engine::MeshFilter>().setMesh("meshes/box");
        c.addComponent<engine::MeshRenderer>().setMaterial("materials/piedra");
        c.transform().setPosition({static_cast<float>(i % 10) * 1.5f - 7, static_cast<float>(i / 100) * 1.5f,
                                   static_cast<float>(i / 10 % 10) * 1.5f - 7});
    }
    timeDrawnFrames(state, world, *window, false);
}
BENCHMARK(BM_ThousandCubes)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Nothing to draw: the clear, the swap and the wait alone, the floor under every figure.
void BM_EmptyFrame(benchmark::State& state) {
    auto window = openWindow(state);
    if (!window) return;
    engine::World world;
    timeDrawnFrames(state, world, *window, false);
}
BENCHMARK(BM_EmptyFrame)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Map 1's level at rest on a phone held sideways at three device pixels to the CSS pixel
// (2532x1170), its scene drawn at `scale` percent of the pixels along each side and
// stretched over the frame under the screens drawn at full size, as a browser page draws
// it when the drawing falls behind; 100 is the baseline, every pixel drawn.
void BM_PhoneFrameAtSceneScale(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LP_NUM_THREADS", kMesaThreads, 0);
    std::unique_ptr<platform::GameWindow> window;
    try {
        platform::WindowConfig config;
        config.width = 2532;
        config.height = 1170;
        window = std::make_unique<platform::GameWindow>(config);
    } catch (const platform::WindowError& e) {
        state.SkipWithError(e.what());
        return;
    }
    engine::World world;
    levelFight(world, 0);
    window->setSceneScale(static_cast<float>(state.range(0)) / 100.0f);
    timeDrawnFrames(state, world, *window, false);
    state.counters["scene_percent"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_PhoneFrameAtSceneScale)->Arg(100)->Arg(67)->Arg(50)->Arg(25)->Iterations(120)->Unit(benchmark::kMillisecond);

}  // namespace
