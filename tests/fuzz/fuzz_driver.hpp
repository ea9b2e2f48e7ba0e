#pragma once
// Runs a fixed-seed fuzz campaign inside a GoogleTest test: case i of a run is variant
// mixSeed(seed, i) of the mutator's seeds (the first cases are the seeds themselves), so
// any one case is replayed alone:
//
//   GATEFALL_FUZZ_CASE=i  build/dev/tests/gatefall_tests --gtest_filter=Suite.Test
//
// GATEFALL_FUZZ_SEED=N runs other variants, GATEFALL_FUZZ_CASES=N changes how many.
// A case that crashes or trips a sanitizer prints its seed, index and input on the way
// down; a case whose check finds a problem fails the test with the same, and its whole
// input is written to a file next to the test.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "fuzz/harness/entry_points.hpp"
#include "fuzz/harness/mutator.hpp"

namespace gatefall::fuzz {

struct RunStats {
    std::size_t cases = 0;
    std::size_t accepted = 0;
    std::size_t refused = 0;
    std::size_t problems = 0;
    std::size_t known = 0;  // met a fault listed in known_faults.hpp
};

struct Case {
    std::uint64_t seed;       // the case's own seed
    std::size_t seedText;     // index of the seed text the input was made from
};
using CaseCheck = std::function<Outcome(std::string_view text, const Case& c)>;

RunStats runCampaign(const Mutator& mutator, std::uint64_t seed, std::size_t cases, const CaseCheck& check);

}  // namespace gatefall::fuzz
