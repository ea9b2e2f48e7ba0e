#pragma once
// Faults the fuzz tests found in code other people own. Each has a DISABLED_ test in
// found_faults_test.cpp that fails on its input. Until it is mended, a campaign case
// that meets it is counted and named in the summary line instead of failing the run;
// whoever mends it enables the test and removes its entry here.
//
// A fault is known by a piece of the problem the harness reports or, for one that ends
// the process under the sanitizers before a problem can be reported, by its input.
#include <array>
#include <string_view>

namespace gatefall::fuzz {

struct KnownFault {
    std::string_view test;     // the DISABLED_ test that shows it
    std::string_view problem;  // a piece of the problem text, or empty
    bool (*input)(std::string_view text) = nullptr;  // true for an input that meets it
};

// None open now. An entry looks like
//   {"FoundFaults.DISABLED_TheFault", "a piece of the problem text"},
inline constexpr std::array<KnownFault, 0> kKnownFaults{};

// The known fault an input or a problem meets, if any.
inline const KnownFault* knownFaultOfInput(std::string_view text) {
    for (const KnownFault& k : kKnownFaults)
        if (k.input && k.input(text)) return &k;
    return nullptr;
}
inline const KnownFault* knownFaultOfProblem(std::string_view problem) {
    for (const KnownFault& k : kKnownFaults)
        if (!k.problem.empty() && problem.find(k.problem) != std::string_view::npos) return &k;
    return nullptr;
}

}  // namespace gatefall::fuzz
