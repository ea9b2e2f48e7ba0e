// Hostile saved games: the text under "datos", single inventory entries, and files
// offered to `save import`. Start from texts the game wrote itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "fuzz/harness/entry_points.hpp"
#include "fuzz/harness/mutator.hpp"
#include "fuzz/harness/seeds.hpp"
#include "tests/fuzz/fuzz_driver.hpp"

namespace gatefall::fuzz {
namespace {

namespace fs = std::filesystem;

// Runs thousands of mutated texts per test through a harness check, then reads the tallies to see
// that the mutator struck a balance. Accepted and refused cases must each exceed a twentieth of
// the cases run, 150 of 3000, or the check only ever saw one side. The record and import runs
// start from the same record seeds; the import run's different campaign seed makes it mutate them
// differently.
constexpr std::uint64_t kSeed = 20240611;

TEST(SavedGameFuzz, StoredRecordIsLoadedOrRefusedAndNeverLost) {
    const Mutator m(Format::Json, recordSeeds());
    const RunStats s = runCampaign(m, kSeed, 3000, [](std::string_view text, const Case&) { return checkStoredRecord(text); });
    EXPECT_GT(s.accepted, s.cases / 20) << "few variants reach the record's fields";
    EXPECT_GT(s.refused, s.cases / 20);
}

TEST(SavedGameFuzz, ItemTextIsReadOrRefusedAndWritesBackAsItself) {
    const Mutator m(Format::Json, itemSeeds());
    const RunStats s = runCampaign(m, kSeed, 4000, [](std::string_view text, const Case&) { return checkItemText(text); });
    EXPECT_GT(s.accepted, s.cases / 20);
    EXPECT_GT(s.refused, s.cases / 20);
}

TEST(SavedGameFuzz, SaveImportRefusesCleanlyOrStoresATextTheGameLoads) {
    // The random suffix keeps test processes running at once out of each other's directory.
    const fs::path scratch = scratchRoot() / ("gatefall-fuzz-import-" + std::to_string(std::random_device{}()));
    fs::create_directories(scratch);
    const Mutator m(Format::Json, recordSeeds());
    const RunStats s =
        runCampaign(m, kSeed + 1, 3000, [&](std::string_view text, const Case&) { return checkSaveImport(text, scratch); });
    // Removed before the expectations, so a low tally leaves nothing behind.
    fs::remove_all(scratch);
    EXPECT_GT(s.accepted, s.cases / 20);
    EXPECT_GT(s.refused, s.cases / 20);
}

}  // namespace
}  // namespace gatefall::fuzz
