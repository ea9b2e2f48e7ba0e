// Saving the game: building the record's JSON text, reading it back, and the store
// write that must never hold the game thread for long.
#include "engine/core/json.hpp"
#include "engine/storage/kv_store.hpp"
#include "tests/support/files.hpp"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
namespace json = engine::json;

namespace {

using testsupport::TempDir;

// A saved game with a full inventory: the record's fields and 100 item texts, each
// stored as a string, so their quotes are escaped inside the outer text.
json::Value savedGame(int items) {
    static const char* const kinds[] = {"Arma", "Helm", "Pechera", "Pants", "Guantes", "Botas", "Anillo", "Collar"};
    static const char* const names[] = {"Macuahuitl", "Macuahuitl iztli", "Tlahuitolli", "Tepoztopilli iztli"};
    json::Value inventory = json::Value::array();
    for (int i = 0; i < items; ++i) {
        json::Value item = json::Value::object();
        item["id"] = 1000 + i;
        item["type"] = kinds[i % 8];
        item["nombre"] = names[i % 4];
        item["lvl"] = 1 + i % 9;
        item["tier"] = i % 4;
        item["stat1Name"] = "Atk";
        item["stat1"] = 12.5f + static_cast<float>(i) * 0.1f;
        item["stat2Name"] = "Crit Atk";
        item["stat2"] = 3.25f * static_cast<float>(i % 7);
        item["icon"] = i % 30;
        item["empty"] = false;
        inventory.push_back(json::write(item));
    }
    json::Value record = json::Value::object();
    record["lenguajeDefault"] = true;
    record["lenguaje"] = 1;
    record["mapas"] = 7;
    record["pocionHP"] = 3;
    record["vidas"] = 2;
    record["monedas"] = 12345.5f;
    record["lastAdTime"] = "3/14/2025 9:26:53 PM";
    for (const char* id : {"idCasco", "idPecho", "idPants", "idGuantes", "idBotas", "idAnillo", "idCollar", "idArma",
                           "idCollarXolot"}) {
        record[id] = 1001;
    }
    record["contId"] = 1000 + items;
    record["listInventario"] = std::move(inventory);
    record["iconEspada"] = 4;
    return record;
}

const std::string& savedGameText() {
    static const std::string text = json::write(savedGame(100));
    return text;
}

// Two saves that differ from their first bytes on, as when the coin count gains a
// digit: SQLite skips pages whose bytes did not change, so saving the same text
// over and over would measure far less than a real save writes.
const std::string& alternateSave(std::int64_t i) {
    static const std::string texts[2] = {savedGameText(), [] {
                                             json::Value v = savedGame(100);
                                             v["monedas"] = 123456.5f;
                                             return json::write(v);
                                         }()};
    return texts[i & 1];
}

std::uintmax_t walSize(const fs::path& db) {
    std::error_code ec;
    const auto size = fs::file_size(db.string() + "-wal", ec);
    return ec ? 0 : size;
}

// One save as the game thread sees it: the text is queued and the call returns;
// the writer thread commits it meanwhile.
void BM_StoreSet(benchmark::State& state) {
    TempDir dir;
    const fs::path file = dir.path() / "save.db";
    engine::SqliteStore store(file);
    const std::string& text = savedGameText();
    std::int64_t i = 0;
    for (auto _ : state) store.set("datos", alternateSave(i++));
    store.flush();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["value_bytes"] = static_cast<double>(text.size());
    state.counters["wal_bytes"] = static_cast<double>(walSize(file));
}
BENCHMARK(BM_StoreSet)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One save committed: queued, then waited for. The rate at which saves can reach
// the disk, checkpoints included.
void BM_StoreSetCommitted(benchmark::State& state) {
    TempDir dir;
    const fs::path file = dir.path() / "save.db";
    engine::SqliteStore store(file);
    const std::string& text = savedGameText();
    std::int64_t i = 0;
    for (auto _ : state) {
        store.set("datos", alternateSave(i++));
        store.flush();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["wal_bytes"] = static_cast<double>(walSize(file));
}
BENCHMARK(BM_StoreSetCommitted)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

// Times each of `saves` saves, `pause` apart, and reports the distribution, how
// long the last flush waited and how large the write-ahead log grew. With
// `backups`, each save is preceded by a backup under a key of its own, so no save
// can take the place of a queued one and the queue fills up.
void measureSaves(benchmark::State& state, int saves, std::chrono::microseconds pause, bool backups) {
    std::vector<double> micros(static_cast<std::size_t>(saves));
    std::uintmax_t walLargest = 0;
    std::uintmax_t walEnd = 0;
    double flushMicros = 0;
    for (auto _ : state) {
        TempDir dir;
        const fs::path file = dir.path() / "save.db";
        engine::SqliteStore store(file);
        for (int i = 0; i < saves; ++i) {
            const auto start = std::chrono::steady_clock::now();
            if (backups) store.set("datos.backup", alternateSave(i + 1));
            store.set("datos", alternateSave(i));
            micros[static_cast<std::size_t>(i)] =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            if (i % 50 == 0) walLargest = std::max(walLargest, walSize(file));
            if (pause.count() > 0) std::this_thread::sleep_for(pause);
        }
        const auto start = std::chrono::steady_clock::now();
        store.flush();
        flushMicros = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        walEnd = walSize(file);
        walLargest = std::max(walLargest, walEnd);
    }
    std::vector<double> sorted = micros;
    std::sort(sorted.begin(), sorted.end());
    state.counters["median_us"] = sorted[sorted.size() / 2];
    state.counters["p99_us"] = sorted[sorted.size() * 99 / 100];
    state.counters["p999_us"] = sorted[sorted.size() * 999 / 1000];
    state.counters["max_us"] = sorted.back();
    state.counters["over_1ms"] =
        static_cast<double>(std::count_if(sorted.begin(), sorted.end(), [](double us) { return us > 1000.0; }));
    state.counters["flush_us"] = flushMicros;
    state.counters["wal_max_MB"] = static_cast<double>(walLargest) / (1 << 20);
    state.counters["wal_bytes"] = static_cast<double>(walEnd);
}

// The figure that matters for frame pacing: the slowest single save in a long run
// of back-to-back saves. No play saves like this; it is the case that leaves the
// writer thread no pause at all.
void BM_StoreSetWorstOf10000(benchmark::State& state) {
    measureSaves(state, 10000, std::chrono::microseconds(0), false);
}
BENCHMARK(BM_StoreSetWorstOf10000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Saves a few milliseconds apart, as in a fight where every kill and pickup saves.
void BM_StoreSetPacedWorstOf1000(benchmark::State& state) {
    measureSaves(state, 1000, std::chrono::microseconds(2000), false);
}
BENCHMARK(BM_StoreSetPacedWorstOf1000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A backup and a save, back to back: nothing can be replaced in the queue, so the
// game thread waits for room whenever the writer falls behind (a checkpoint).
void BM_StoreBackupAndSetWorstOf10000(benchmark::State& state) {
    measureSaves(state, 10000, std::chrono::microseconds(0), true);
}
BENCHMARK(BM_StoreBackupAndSetWorstOf10000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A save file as a phone holds it after a while: the saved game and `backups` older
// texts of it, written by the store itself and closed, so the log is in the file.
void writeSaveFile(const fs::path& file, int backups) {
    engine::SqliteStore store(file);
    for (int i = 1; i <= backups; ++i) store.set("datos.backup." + std::to_string(i), alternateSave(i));
    store.set("datos", savedGameText());
}

// What starting the game costs the store, on a connection of our own so the check can
// be left out: open the file, check it (none, PRAGMA quick_check, PRAGMA
// integrity_check), read the saved game, close. The "none" rows are the baseline.
void BM_StoreOpenCheck(benchmark::State& state) {
    static const char* const checks[] = {nullptr, "PRAGMA quick_check(1)", "PRAGMA integrity_check(1)"};
    const char* check = checks[state.range(0)];
    TempDir dir;
    const fs::path file = dir.path() / "save.db";
    writeSaveFile(file, static_cast<int>(state.range(1)));
    for (auto _ : state) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            state.SkipWithError("cannot open the save file");
            break;
        }
        sqlite3_stmt* s = nullptr;
        if (check != nullptr) {
            sqlite3_prepare_v2(db, check, -1, &s, nullptr);
            if (sqlite3_step(s) != SQLITE_ROW || std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) != "ok")
                state.SkipWithError("the check failed");
            sqlite3_finalize(s);
        }
        sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = 'datos'", -1, &s, nullptr);
        if (sqlite3_step(s) != SQLITE_ROW) state.SkipWithError("no saved game");
        benchmark::DoNotOptimize(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
        sqlite3_close_v2(db);
    }
    std::error_code ec;
    state.counters["file_KB"] = static_cast<double>(fs::file_size(file, ec)) / 1024;
}
BENCHMARK(BM_StoreOpenCheck)
    ->ArgNames({"check", "backups"})
    ->ArgsProduct({{0, 1, 2}, {2, 20}})
    ->Unit(benchmark::kMicrosecond);

// The whole of opening the store as the game does, check and writer thread included,
// then reading the saved game and closing.
void BM_StoreOpen(benchmark::State& state) {
    TempDir dir;
    const fs::path file = dir.path() / "save.db";
    writeSaveFile(file, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        engine::SqliteStore store(file);
        std::optional<std::string> text = store.get("datos");
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_StoreOpen)->ArgName("backups")->Arg(2)->Arg(20)->Unit(benchmark::kMicrosecond);

void BM_JsonWrite(benchmark::State& state) {
    const json::Value record = savedGame(100);
    std::string out;
    for (auto _ : state) {
        out.clear();
        json::write(out, record);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
    state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_JsonWrite)->Unit(benchmark::kMicrosecond);

void BM_JsonParse(benchmark::State& state) {
    const std::string& text = savedGameText();
    for (auto _ : state) {
        json::Value v = json::parse(text);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_JsonParse)->Unit(benchmark::kMicrosecond);

// Reading the whole save back as the game does: the record, then each item text.
void BM_JsonParseWithItems(benchmark::State& state) {
    const std::string& text = savedGameText();
    for (auto _ : state) {
        json::Value v = json::parse(text);
        for (const json::Value& item : v.find("listInventario")->asArray()) {
            json::Value parsed = json::parse(item.asString());
            benchmark::DoNotOptimize(parsed);
        }
    }
}
BENCHMARK(BM_JsonParseWithItems)->Unit(benchmark::kMicrosecond);

}  // namespace
