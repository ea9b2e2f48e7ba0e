// The mixer's share of a frame in a busy fight: the music and up to 64 overlapping
// effects, each replayed as it ends, narrated as the command line would (nothing kept).
// Baseline: the same world stepping with no voice at all. Goal: well under 0.05 ms a frame
// in the release build for 64 voices.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/scene/world.hpp"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Fight {
    engine::World world;
    engine::AudioSource* efectos = nullptr;
    std::vector<std::shared_ptr<const engine::AudioClip>> clips;
    int voices;

    explicit Fight(int n) : voices(n) {
        world.events().setKeep(false);
        world.events().setSink([](const engine::GameEvent& e) { benchmark::DoNotOptimize(e.text.data()); });
        for (int i = 0; i < 8; ++i)
            clips.push_back(std::make_shared<const engine::AudioClip>("golpe_" + std::to_string(i), 0.3f + 0.15f * i));
        efectos = &world.createObject("Efectos").addComponent<engine::AudioSource>();
        auto& musica = world.createObject("Musica").addComponent<engine::AudioSource>();
        musica.setClip(std::make_shared<const engine::AudioClip>("musica", 96));
        musica.setLoop(true);
        if (n > 0) musica.play();
        topUp();
    }
    void topUp() {
        auto& mixer = world.system<engine::AudioMixer>();
        for (std::size_t i = mixer.voiceCount(); static_cast<int>(i) < voices + (voices > 0 ? 1 : 0); ++i)
            efectos->playOneShot(clips[i % clips.size()]);
    }
};

void BM_FrameWithVoices(benchmark::State& state) {
    Fight f(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        f.world.step(kFrame);
        f.topUp();
    }
    state.counters["voices"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_FrameWithVoices)->Arg(0)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace
