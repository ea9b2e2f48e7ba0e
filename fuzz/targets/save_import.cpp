// A file offered to `gatefall save import`.
#include <unistd.h>

#include <filesystem>

#include "fuzz/targets/target.hpp"

namespace {
// The process id in the path gives each fuzzing process its own directory.
struct Scratch {
    std::filesystem::path dir =
        gatefall::fuzz::scratchRoot() / ("gatefall-fuzz-import-" + std::to_string(::getpid()));
    Scratch() { std::filesystem::create_directories(dir); }
    ~Scratch() {
        // With an error code, a failed removal is ignored instead of throwing out of the
        // destructor, which would terminate the process.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    static const Scratch scratch;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (gatefall::fuzz::known(text)) return -1;
    return gatefall::fuzz::judge(gatefall::fuzz::checkSaveImport(text, scratch.dir), text);
}
