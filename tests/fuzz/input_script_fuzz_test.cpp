// Hostile input scripts, from the shipped tour and a script with every action.
#include <gtest/gtest.h>

#include "fuzz/harness/entry_points.hpp"
#include "fuzz/harness/mutator.hpp"
#include "fuzz/harness/seeds.hpp"
#include "tests/fuzz/fuzz_driver.hpp"

namespace gatefall::fuzz {
namespace {

TEST(InputScriptFuzz, ScriptIsParsedWholeOrRefusedNamingItsLine) {
    const Mutator m(Format::Lines, inputScriptSeeds(), inputScriptWords());
    const RunStats s = runCampaign(m, 20240612, 5000, [](std::string_view text, const Case&) { return checkInputScript(text); });
    EXPECT_GT(s.accepted, s.cases / 20);
    EXPECT_GT(s.refused, s.cases / 20);
}

}  // namespace
}  // namespace gatefall::fuzz
