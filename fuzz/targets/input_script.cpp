// An input script, read by engine::InputScript::parse.
#include "fuzz/targets/target.hpp"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    return gatefall::fuzz::judge(gatefall::fuzz::checkInputScript(text), text);
}
