#pragma once
// Faults the fuzz tests found in code other people own. Each has a DISABLED_ test in
// found_faults_test.cpp that fails on its input. Until it is mended, a campaign case
// that meets the same problem is counted and named in the summary line instead of
// failing the run; whoever mends it enables the test and removes its line here.
#include <string_view>

namespace gatefall::fuzz {

struct KnownFault {
    std::string_view test;     // the DISABLED_ test that shows it
    std::string_view problem;  // a piece of the problem text the harness reports
};

inline constexpr KnownFault kKnownFaults[] = {
    {"FoundFaults.DISABLED_TheLargestFloatWrittenReadsBack", "within the 32-bit float range, found 3.4028235e+38"},
    {"FoundFaults.DISABLED_ADataFileNumberBeyondTheFloatRangeIsRefused", "holds a value a data file cannot"},
    {"FoundFaults.DISABLED_ADataFileNumberBeyondTheFloatRangeIsRefused", "has a position or scale that is not finite"},
};

}  // namespace gatefall::fuzz
