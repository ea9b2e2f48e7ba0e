// What `gatefall save show` costs on a large inventory, beside the work it cannot avoid:
// reading the record and parsing every item text once. Show should stay a small,
// constant multiple of that baseline as the inventory grows.
#include <benchmark/benchmark.h>

#include <sstream>

#include "app/save_command.hpp"
#include "engine/core/json.hpp"
#include "engine/storage/kv_store.hpp"
#include "game/saved/record_text.hpp"
#include "game/saved/slot_info.hpp"

namespace {

using gatefall::SlotInfo;

// A record with `items` entries, three of them equipped, in the game's stored form.
std::string registro(int items) {
    const char* names[] = {"Macuahuitl iztli", "Tlahuitolli", "Tepoztopilli", "Cactli", "Anillo de jade"};
    const char* types[] = {"Arma", "Arma", "Arma", "Botas", "Anillo"};
    std::string out = R"({"lenguajeDefault":true,"lenguaje":1,"mapas":9,"pocionHP":4,"vidas":3,"monedas":1234.5,)"
                      R"("lastAdTime":"","idCasco":-1,"idPecho":-1,"idPants":-1,"idGuantes":-1,"idBotas":)" +
                      std::to_string(items / 2) + R"(,"idAnillo":)" + std::to_string(items - 1) +
                      R"(,"idCollar":-1,"idArma":0,"idCollarXolot":-1,"contId":)" + std::to_string(items) +
                      R"(,"listInventario":[)";
    for (int i = items - 1; i >= 0; --i) {
        if (i != items - 1) out += ',';
        engine::json::writeString(out, SlotInfo(i, types[i % 5], names[i % 5], 1 + i % 7, 1 + i % 3, "Atk",
                                                12.5f + static_cast<float>(i), "Crit Atk", 15, i % 20)
                                           .ToJson());
    }
    return out + R"(],"iconEspada":0})";
}

void BM_SaveShow(benchmark::State& state) {
    engine::MemoryStore store;
    store.set("datos", registro(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        std::ostringstream out, err;
        const int status = gatefall::cli::runSaveCommand({"show"}, store, out, err);
        if (status != 0) state.SkipWithError("save show failed");
        benchmark::DoNotOptimize(out.tellp());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveShow)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The baseline: the record read and every entry parsed, nothing shown.
void BM_SaveShowBaseline(benchmark::State& state) {
    const std::string text = registro(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        gatefall::LecturaDatos r = gatefall::LeerDatos(text);
        std::size_t n = 0;
        for (const std::string& entry : r.datos.listInventario) n += SlotInfo::FromJson(entry).has_value();
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveShowBaseline)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
