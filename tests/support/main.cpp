#include <gtest/gtest.h>

#include "app/data_dir.hpp"
#include "engine/scene/world.hpp"

// Every world a test makes reads the game's own content unless the test says otherwise.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    engine::World::setDefaultContentDir(gatefall::cli::defaultContentDir());
    return RUN_ALL_TESTS();
}
