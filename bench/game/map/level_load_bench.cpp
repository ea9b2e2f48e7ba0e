// Loading a land until its first frame is over: its data files read, the maze laid and its
// blocks placed, the warrior and the dog put on the start block, both pools built. Beside
// it the test arena (no maze), measured in the same run. The goal is under 20 ms for the
// largest maze of the campaign (the last land). A play checks the joins of each scene's
// content files before it builds it; the last two measure that check on its own, for a
// play's first scene (every template read) and for a later one (the templates kept).
// A play that is heard also makes every clip the scene and its templates name while it
// loads (the device renders each recipe once); the "WithSounds" loads add that, beside
// the same loads without it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/content_check.hpp"
#include "app/data_dir.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/audio/synthesizer.hpp"
#include "engine/core/random.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "game/map/laberinto.hpp"

namespace {

constexpr float kFrame = 1.0f / 50;

// A device that makes each clip handed to it from its recipe, as a heard play's does.
class RenderingDevice final : public engine::AudioDevice {
public:
    void prepare(const std::shared_ptr<const engine::AudioClip>& clip) override {
        if (!clip || !clip->recipe()) return;
        const auto samples = engine::Synthesizer::render(*clip->recipe(), clip->length());
        benchmark::DoNotOptimize(samples.data());
        seconds += engine::Synthesizer::renderedSeconds(*clip->recipe(), clip->length());
    }
    void start(const engine::VoiceStart&) override {}
    void stop(engine::VoiceId) override {}
    void pause(engine::VoiceId) override {}
    void resume(engine::VoiceId) override {}
    void setVolume(engine::VoiceId, float) override {}
    void setPitch(engine::VoiceId, float) override {}
    void setLoop(engine::VoiceId, bool) override {}
    double seconds = 0;
};

void CargarEscena(benchmark::State& state, const std::string& escena, bool conSonidos = false) {
    double sonido = 0;
    int bloques = 0;
    for (auto _ : state) {
        engine::World world;
        // Each world has a generator of its own: every load draws the same maze.
        engine::random().seed(3);
        world.setStore(std::make_unique<engine::MemoryStore>());
        world.events().setKeep(false);
        engine::loadSceneList(world);
        RenderingDevice* device = nullptr;
        if (conSonidos) {
            auto d = std::make_unique<RenderingDevice>();
            device = d.get();
            world.system<engine::AudioMixer>().setDevice(std::move(d));
        }
        world.loadScene(escena);
        if (device) {
            world.system<engine::AudioMixer>().prepareClips(world.activeScene());
            world.system<engine::AudioMixer>().prepareClips(world.templates());
            sonido = device->seconds;
        }
        world.step(kFrame);
        if (auto* l = world.findObjectOfType<gatefall::Laberinto>()) {
            bloques = 0;
            for (const auto& columna : l->matrizJuego)
                for (int c : columna) bloques += c != gatefall::Laberinto::kVacio;
        }
    }
    state.counters["blocks"] = bloques;
    if (conSonidos) state.counters["audio_s"] = sonido;
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
}

// The baseline: the test arena's yard, warrior, dog, screen and pools, with no maze.
void BM_LoadArena(benchmark::State& state) { CargarEscena(state, "arena"); }
void BM_LoadFirstLand(benchmark::State& state) { CargarEscena(state, "selva"); }
void BM_LoadLastLand(benchmark::State& state) { CargarEscena(state, "mictlan"); }
void BM_LoadFirstLandWithSounds(benchmark::State& state) { CargarEscena(state, "selva", true); }
void BM_LoadLastLandWithSounds(benchmark::State& state) { CargarEscena(state, "mictlan", true); }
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
BENCHMARK(BM_LoadFirstLandWithSounds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLastLandWithSounds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckLastLand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckLastLandAgain)->Unit(benchmark::kMillisecond);

}  // namespace
