#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/scene/world.hpp"

// The library reads its choice of output once, when it first starts: the tests play to its
// output that goes nowhere, even when run by hand on a machine with speakers.
int main(int argc, char** argv) {
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    testing::InitGoogleTest(&argc, argv);
    engine::World::setDefaultContentDir(GATEFALL_SOURCE_DIR "/content");
    return RUN_ALL_TESTS();
}
