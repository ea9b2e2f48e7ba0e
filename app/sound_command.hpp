#pragma once
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

namespace gatefall::cli {

// `gatefall sound render NAME --out FILE.wav [--seed N]`: the clip NAME of `contentDir`
// rendered from its recipe (or, for a recorded clip, its WAVE file as it is) into FILE, a
// 16-bit mono WAVE file. One line on `out` says what was written. 0 when it is written,
// 1 when the clip cannot be read or made, or FILE cannot be written (`err` says why).
int runSoundRender(const std::filesystem::path& contentDir, const std::string& clip, const std::filesystem::path& outFile,
                   std::uint64_t seed, std::ostream& out, std::ostream& err);

}  // namespace gatefall::cli
