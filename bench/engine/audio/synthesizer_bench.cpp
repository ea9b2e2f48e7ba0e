// What making the game's sounds costs while a level loads: every shipped clip of a family
// rendered from its recipe at 44100 Hz. Baseline: a plain tone of the same total length
// (one sine layer, no filter, echo or reverb), the cost of the stand-in beeps these
// recipes replace. Goal: a level's clips (its effects, its ambience and its music loops:
// the land's exploration and fight layers and the boss's, about 100 s of sound) in under 0.2 s in the release build, on one core, so a level's load
// stays short in the browser too.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/data_dir.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/synthesizer.hpp"
#include "engine/scene/assets.hpp"
#include "engine/scene/world.hpp"

namespace {

std::string familyOf(const std::string& name) {
    if (name.rfind("ambiente_", 0) == 0) return "ambience";
    if (name.rfind("musica_", 0) == 0 || name.rfind("exploracion_", 0) == 0) return "music";
    return "effects";
}

std::vector<std::shared_ptr<const engine::AudioClip>> clips(engine::World& world, const std::string& family) {
    std::vector<std::shared_ptr<const engine::AudioClip>> out;
    for (const auto& e : std::filesystem::directory_iterator(world.contentDir() / "sounds")) {
        const std::string name = e.path().stem().string();
        if (familyOf(name) == family) out.push_back(world.assets().get<engine::AudioClip>(name));
    }
    return out;
}

double secondsOf(const std::vector<std::shared_ptr<const engine::AudioClip>>& list) {
    double s = 0;
    for (const auto& c : list) s += engine::Synthesizer::renderedSeconds(*c->recipe(), c->length());
    return s;
}

void run(benchmark::State& state, const std::string& family, bool plain) {
    engine::World world;
    world.setContentDir(gatefall::cli::defaultContentDir());
    const auto list = clips(world, family);
    engine::SoundRecipe tone;
    tone.layers.push_back({});
    for (auto _ : state) {
        for (const auto& c : list) {
            const float seconds = engine::Synthesizer::renderedSeconds(*c->recipe(), c->length());
            tone.layers.front().length = seconds;
            const auto samples = engine::Synthesizer::render(plain ? tone : *c->recipe(), seconds);
            benchmark::DoNotOptimize(samples.data());
        }
    }
    state.counters["audio_s"] = secondsOf(list);
}

}  // namespace

BENCHMARK_CAPTURE(run, effects, std::string("effects"), false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, effects_plain_tone, std::string("effects"), true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, ambience, std::string("ambience"), false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, ambience_plain_tone, std::string("ambience"), true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, music, std::string("music"), false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, music_plain_tone, std::string("music"), true)->Unit(benchmark::kMillisecond);
