#pragma once
// The maze as the bot sees it: the blocks on their grid and which of their sides are open
// (a block's shown side piece is a wall, a hidden one an opening toward its neighbour),
// and the shortest way from block to block. Blocks are never turned and sit a whole cell
// apart, so a straight walk from anywhere in a block to the middle of an open neighbour
// stays inside the two.
#include <array>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {
class World;
}  // namespace engine

namespace gatefall {

class MazeMap {
public:
    using Cell = std::pair<int, int>;  // column (along X), row (along Z)

    // Reads the blocks placed in the level. Without a maze generator the cell size is the
    // smallest spacing of two blocks in line.
    void build(const engine::World& world);

    bool empty() const { return blocks_.empty(); }
    std::size_t blocks() const { return blocks_.size(); }
    float size() const { return size_; }

    // The block under a point (seen from above), if any.
    std::optional<Cell> cellAt(engine::Vec3 p) const;
    engine::Vec3 center(Cell c) const;
    // Whether one may walk from `c` through its side `side` (0 +Z, 1 +X, 2 -Z, 3 -X).
    bool open(Cell c, int side) const;

    // The blocks from `from` to `to`, both included, by the fewest blocks, never through
    // one of `avoid` (unless it is `to`); empty when there is no such way. Sides are tried in
    // the order +Z, +X, -Z, -X, so the same maze always gives the same way.
    std::vector<Cell> route(Cell from, Cell to, const std::set<Cell>& avoid = {}) const;

private:
    struct Block {
        engine::Vec3 position;
        std::array<bool, 4> open{};  // by side
    };
    std::map<Cell, Block> blocks_;
    float size_ = 10;
    engine::Vec3 origin_;
};

}  // namespace gatefall
