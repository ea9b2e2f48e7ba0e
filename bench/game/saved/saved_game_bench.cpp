// What one change to the saved game costs: the whole record serialised and committed to
// the on-disk store, and the by-id walk every item lookup does.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/storage/kv_store.hpp"
#include "engine/scene/world.hpp"
#include "game/saved/guardar_y_cargar.hpp"
#include "game/saved/slot_info.hpp"
#include "tests/support/files.hpp"

namespace {

using gatefall::GuardarYCargar;
using gatefall::SlotInfo;

// Holds a world with an on-disk store in a temporary directory and an inventory filled to a chosen
// size. Building it belongs before the timing loop, since it opens the store and inserts the
// entries one by one.
class SavedGameFixture {
public:
    explicit SavedGameFixture(int items) {
        world_ = std::make_unique<engine::World>();
        world_->setStore(std::make_unique<engine::SqliteStore>(dir_ / "save.db"));
        game_ = &world_->createObject("GuardarYCargar").addComponent<GuardarYCargar>();
        // Run before the list is filled, so whatever the component does in its first frame comes
        // before the entries added below.
        world_->step(1 / 60.f);
        const char* names[] = {"Macuahuitl iztli", "Tlahuitolli", "Tepoztopilli", "Cactli", "Anillo de jade"};
        const char* types[] = {"Arma", "Arma", "Arma", "Botas", "Anillo"};
        // Adds ids 1 to items - 1, each at the front, so the added ids descend: 10 items adds 9
        // first and 1 last.
        for (int i = 1; i < items; ++i)
            game_->listInventario.insert(game_->listInventario.begin(),
                                         SlotInfo(i, types[i % 5], names[i % 5], 1 + i % 7, 1 + i % 3, "Atk",
                                                  12.5f + static_cast<float>(i), "Crit Atk", 15, i % 20)
                                             .ToJson());
        // One past the highest id added above.
        game_->contId = items;
    }
    GuardarYCargar& game() { return *game_; }

private:
    testsupport::TempDir dir_{"gatefall-bench"};  // outlives the world, whose store writes into it
    std::unique_ptr<engine::World> world_;
    // Borrowed: the world owns the component, so the pointer is good only while world_ lives.
    GuardarYCargar* game_ = nullptr;
};

void BM_GuardarDatos(benchmark::State& state) {
    SavedGameFixture f(static_cast<int>(state.range(0)));
    GuardarYCargar& g = f.game();
    for (auto _ : state) {
        // Changes the record on every pass, so each save has new content to write.
        g.monedas += 1;
        g.GuardarDatos();
    }
    state.counters["bytes"] = static_cast<double>(g.TextoDatos().size());
}
BENCHMARK(BM_GuardarDatos)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Serialising alone, to tell the writer's share from the database's.
void BM_TextoDatos(benchmark::State& state) {
    SavedGameFixture f(static_cast<int>(state.range(0)));
    // Kept outside the loop so that later passes can reuse its storage instead of growing a new
    // string.
    std::string out;
    for (auto _ : state) {
        out.clear();
        f.game().TextoDatos(out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_TextoDatos)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_BuscarItem(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    SavedGameFixture f(n);
    GuardarYCargar& g = f.game();
    int id = 0;
    for (auto _ : state) {
        auto found = g.BuscarItem(id);
        benchmark::DoNotOptimize(found);
        // A stride of 37 shares no factor with 10, 100 or 1000, so every id is asked for once
        // before any repeats: with 10 the order is 0, 7, 4, 1, 8, 5, 2, 9, 6, 3. A size that is a
        // multiple of 37 would break this.
        id = (id + 37) % n;
    }
}
BENCHMARK(BM_BuscarItem)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The first walk after the list changed parses every new text.
void BM_BuscarItemAfterChange(benchmark::State& state) {
    SavedGameFixture f(static_cast<int>(state.range(0)));
    GuardarYCargar& g = f.game();
    // Runs on across entries and passes, so from the second pass each entry gets a higher level
    // than it had and its text is new.
    int lvl = 0;
    for (auto _ : state) {
        // Rewriting the texts is only preparation, so the clock stops for it and the figure covers
        // the lookup.
        state.PauseTiming();
        for (auto& text : g.listInventario) {
            auto s = *SlotInfo::FromJson(std::string_view(text));
            s.lvl = ++lvl;
            text = s.ToJson();
        }
        state.ResumeTiming();
        auto found = g.BuscarItem(1);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_BuscarItemAfterChange)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
