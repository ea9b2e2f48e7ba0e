// The autopilot clearing the test maze and its boss, and the campaign's first map (each
// map 1 of a new game), headless, as fast as the machine goes: the game time each clear
// takes and how many times faster than real time it plays (x_realtime; the goal is 500 or
// more). Beside it, in the same run, the test maze's games replayed from the bot's
// recorded inputs with no bot thinking, which is what the game itself costs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "app/data_dir.hpp"
#include "engine/core/random.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "game/bot/autopilot.hpp"
#include "game/bot/world_input.hpp"
#include "game/map/nivel_de_mapa_select.hpp"
#include "tests/game/bot/bot_levels.hpp"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr double kLimit = 900;
constexpr std::uint64_t kSeeds = 5;  // the iterations go round seeds 1 to 5

const std::filesystem::path& content() {
    static testsupport::TempDir dir("gatefall-botbench");
    static const std::filesystem::path made =
        bottest::makeContent(gatefall::cli::defaultContentDir().parent_path() / "tests", dir.path(), {"bot_laberinto"});
    return made;
}

// Map 1 of a new game, started as the map selection would: of the test maze, or of the
// campaign (the first land).
std::unique_ptr<engine::World> level(std::uint64_t seed, bool campaign = false) {
    auto w = std::make_unique<engine::World>();
    w->setContentDir(campaign ? gatefall::cli::defaultContentDir() : content());
    w->setStore(std::make_unique<engine::MemoryStore>());
    w->events().setKeep(false);
    engine::random().seed(seed);
    engine::loadSceneList(*w);
    w->loadScene(0);
    w->step(kFrame);
    gatefall::NivelDeMapaSelect* seleccion = gatefall::NivelDeMapaSelect::Instance.get();
    seleccion->MapaSeleccionado(1);
    seleccion->NivelSeleccionado(1);
    seleccion->ScenaSeleccionada(1);
    if (campaign) {
        const auto& scenes = w->sceneList();
        int first = 2;  // the first land comes after the map selection
        for (std::size_t i = 0; i < scenes.size(); ++i)
            if (scenes[i] == "menu") first = static_cast<int>(i) + 1;
        seleccion->ScenaSeleccionada(first);
        w->loadScene(first);
    } else {
        w->loadScene(1);
    }
    return w;
}

struct Timed {
    std::uint64_t frame;
    gatefall::PlayerInput input;
};

// Passes the bot's inputs on and keeps them, with the frame they came in.
class Keeper final : public gatefall::InputChannel {
public:
    Keeper(gatefall::InputChannel& next, const std::uint64_t& frame, std::vector<Timed>& kept)
        : next_(next), frame_(frame), kept_(kept) {}
    void send(const gatefall::PlayerInput& input) override {
        kept_.push_back({frame_, input});
        next_.send(input);
    }

private:
    gatefall::InputChannel& next_;
    const std::uint64_t& frame_;
    std::vector<Timed>& kept_;
};

// One clear by the bot; its inputs are kept when asked. Returns the game time it took.
double clearWithBot(std::uint64_t seed, std::vector<Timed>* kept, std::uint64_t* frames, bool campaign = false) {
    auto w = level(seed, campaign);
    gatefall::WorldInput hands(*w);
    std::vector<Timed> none;
    std::uint64_t frame = 0;
    Keeper keeper(hands, frame, kept ? *kept : none);
    gatefall::Autopilot bot(*w, keeper);
    const double start = w->time().time;
    for (; w->time().time - start < kLimit; ++frame) {
        bot.frame();
        if (!bot.clears().empty() || bot.finished()) break;
        w->step(kFrame);
    }
    if (frames) *frames = frame;
    return w->time().time - start;
}

void BM_BotClearsTheTestMaze(benchmark::State& state) {
    content();
    double game = 0;
    std::uint64_t seed = 0;
    for (auto _ : state) game += clearWithBot(seed++ % kSeeds + 1, nullptr, nullptr);
    state.counters["game_s"] = benchmark::Counter(game / static_cast<double>(state.iterations()));
    state.counters["x_realtime"] = benchmark::Counter(game, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BotClearsTheTestMaze)->Unit(benchmark::kMillisecond);

// The campaign's first map, its boss included, as `make play` has the bot play it.
void BM_BotClearsTheFirstMap(benchmark::State& state) {
    double game = 0;
    std::uint64_t seed = 0;
    for (auto _ : state) game += clearWithBot(seed++ % kSeeds + 1, nullptr, nullptr, true);
    state.counters["game_s"] = benchmark::Counter(game / static_cast<double>(state.iterations()));
    state.counters["x_realtime"] = benchmark::Counter(game, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BotClearsTheFirstMap)->Unit(benchmark::kMillisecond);

void BM_TheSameGamesReplayedWithoutTheBot(benchmark::State& state) {
    content();
    struct Recorded {
        std::vector<Timed> inputs;
        std::uint64_t frames = 0;
    };
    std::vector<Recorded> games(kSeeds);
    for (std::uint64_t s = 0; s < kSeeds; ++s) clearWithBot(s + 1, &games[s].inputs, &games[s].frames);
    double game = 0;
    std::uint64_t seed = 0;
    for (auto _ : state) {
        const Recorded& g = games[seed % kSeeds];
        auto w = level(seed++ % kSeeds + 1);
        gatefall::WorldInput hands(*w);
        const double start = w->time().time;
        std::size_t next = 0;
        for (std::uint64_t frame = 0; frame < g.frames; ++frame) {
            while (next < g.inputs.size() && g.inputs[next].frame == frame) hands.send(g.inputs[next++].input);
            w->step(kFrame);
        }
        game += w->time().time - start;
    }
    state.counters["game_s"] = benchmark::Counter(game / static_cast<double>(state.iterations()));
    state.counters["x_realtime"] = benchmark::Counter(game, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TheSameGamesReplayedWithoutTheBot)->Unit(benchmark::kMillisecond);

}  // namespace
