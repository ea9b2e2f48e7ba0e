// The maze as the bot reads it: cells from the placed blocks, sides open only where both
// blocks leave them open, and the fewest-blocks way between two blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/world.hpp"
#include "game/map/bloques.hpp"
#include "game/map/maze_map.hpp"

namespace mazemaptest {

using Cell = gatefall::MazeMap::Cell;

// A block at cell (i, j) of a grid of `size`, its sides closed where `closed` says (+Z, +X, -Z, -X).
void block(engine::World& w, float size, int i, int j, std::string closed = "....") {
    engine::GameObject& o = w.createObject("Bloque" + std::to_string(i) + "_" + std::to_string(j));
    o.transform().setPosition({size * static_cast<float>(i), 0, size * static_cast<float>(j)});
    auto& b = o.addComponent<gatefall::Bloques>();
    for (int k = 0; k < 4; ++k) {
        engine::GameObject& side = o.createChild("Lado" + std::to_string(k));
        side.setActive(closed[static_cast<std::size_t>(k)] == '#');
        b.puertas.push_back(&side);
    }
}

TEST(MazeMap, WaysGoThroughOpenSidesOnlyAndRoundTheBlocksToAvoid) {
    engine::World w;
    // 0,1 - 1,1 - 2,1
    //  |           |
    // 0,0   1,0 - 2,0      (1,0) is shut off from (0,0) by a wall on (0,0)'s +X side
    block(w, 8, 0, 0, ".#..");
    block(w, 8, 1, 0, "....");
    block(w, 8, 2, 0, "....");
    block(w, 8, 0, 1, "....");
    block(w, 8, 1, 1, "..#.");
    block(w, 8, 2, 1, "....");
    gatefall::MazeMap m;
    m.build(w);
    EXPECT_EQ(8, m.size()) << "the spacing of blocks in line, with no generator to ask";
    EXPECT_EQ(6u, m.blocks());
    EXPECT_EQ((Cell{2, 1}), m.cellAt({17, 0, 11}));
    EXPECT_FALSE(m.cellAt({40, 0, 0}));

    EXPECT_FALSE(m.open({0, 0}, 1)) << "a wall on one side closes it for both blocks";
    EXPECT_FALSE(m.open({1, 0}, 3));
    EXPECT_FALSE(m.open({1, 0}, 0)) << "(1,1) keeps its -Z side shut";

    EXPECT_EQ((std::vector<Cell>{{0, 0}, {0, 1}, {1, 1}, {2, 1}, {2, 0}, {1, 0}}), m.route({0, 0}, {1, 0}));
    EXPECT_TRUE(m.route({0, 0}, {1, 0}, {{2, 1}}).empty()) << "the only way is through a block to avoid";
    EXPECT_EQ((std::vector<Cell>{{2, 0}, {2, 1}}), m.route({2, 0}, {2, 1}, {{2, 1}})) << "unless it is the goal";
    EXPECT_EQ((std::vector<Cell>{{1, 1}}), m.route({1, 1}, {1, 1}));
    EXPECT_TRUE(m.route({1, 1}, {5, 5}).empty());
}

}  // namespace mazemaptest
