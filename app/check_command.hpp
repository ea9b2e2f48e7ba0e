#pragma once
#include <filesystem>
#include <ostream>

namespace gatefall::cli {

// `gatefall check`: every scene of the scene list and every template of `contentDir`,
// each name that joins two files. One line a problem on `out`; 0 when there are none,
// else 1.
int runCheck(const std::filesystem::path& contentDir, std::ostream& out, std::ostream& err);

}  // namespace gatefall::cli
