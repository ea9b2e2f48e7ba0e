// The saved-game text under "datos", loaded by the game's store object.
#include "fuzz/targets/target.hpp"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (gatefall::fuzz::known(text)) return -1;
    return gatefall::fuzz::judge(gatefall::fuzz::checkStoredRecord(text), text);
}
