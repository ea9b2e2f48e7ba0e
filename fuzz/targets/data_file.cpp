// A scene, template or animation data file. The input's first line names the file it
// replaces ("templates/warrior.json"), the rest is the file's text.
#include "fuzz/targets/target.hpp"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    static gatefall::fuzz::ContentSandbox sandbox(gatefall::fuzz::sourceContentDir());
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const gatefall::fuzz::DataFileInput in = gatefall::fuzz::splitDataFileInput(input, sandbox.files());
    return gatefall::fuzz::judge(sandbox.check(in.relative, in.text), input);
}
