#pragma once
// What every coverage-guided target does with an outcome: a problem stops the run with
// the input printed (libFuzzer then saves the input as a crash file); a problem that is
// a known fault, already shown by a disabled test, is passed over so the run goes on.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/harness/entry_points.hpp"
#include "fuzz/harness/mutator.hpp"
#include "tests/fuzz/known_faults.hpp"

namespace gatefall::fuzz {

// For the inputs of a fault that would end the process before a problem is reported.
inline bool known(std::string_view input) { return knownFaultOfInput(input) != nullptr; }

inline int judge(const Outcome& o, std::string_view input) {
    if (o.ok()) return 0;
    if (knownFaultOfProblem(o.problem)) return -1;  // not kept in the corpus
    std::fprintf(stderr, "\n*** %s\n*** input (%zu bytes):\n%s\n", o.problem.c_str(), input.size(),
                 printable(input, 2000).c_str());
    std::abort();
}

}  // namespace gatefall::fuzz
