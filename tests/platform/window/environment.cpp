// The window tests draw with SDL's offscreen driver and play their sound to OpenAL's
// output that goes nowhere, however they are started (by ctest or by hand). Chosen before
// main, so before SDL or OpenAL first look, and passed on to the executable the tests run.
// A driver named in the environment already is left as it is.
#include <cstdlib>

namespace {

const bool kDrivers = [] {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    return true;
}();

}  // namespace
