/*
 * Turns the blocks placed in a level into a grid and answers questions about walking on it.
 * build() takes a snapshot of the cells, the cell size, the origin and the open sides. The queries
 * only read that snapshot, so build() has to run before them, and again once blocks or their side
 * pieces change. open() decides whether two neighbouring cells connect, and route() searches
 * outward through open() until it meets the goal.
 */
#include "game/map/maze_map.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <limits>

#include "engine/scene/world.hpp"
#include "game/map/bloques.hpp"
#include "game/map/laberinto.hpp"

namespace gatefall {

namespace {

// Steps to the neighbour beyond each side, indexed like a block's puertas. Opposite sides must
// stay two entries apart, because open() finds the facing side with (side + 2) % 4.
constexpr std::array<MazeMap::Cell, 4> kLado = {{{0, 1}, {1, 0}, {0, -1}, {-1, 0}}};
constexpr float kMismaLinea = 0.25f;  // two blocks this close on one axis are in line on it

}  // namespace

void MazeMap::build(const engine::World& world) {
    blocks_.clear();
    const std::vector<Bloques*> placed = world.findObjectsOfType<Bloques>();
    if (placed.empty()) return;

    size_ = 0;
    if (const Laberinto* maze = world.findObjectOfType<Laberinto>(); maze && maze->size > 0) size_ = maze->size;
    // Measures the spacing over all pairs when no generator gives a size. A block paired with
    // itself differs by zero on both axes and passes neither test, and neither do diagonal pairs.
    // Blocks in one row at x 0, 12 and 36 give 12.
    if (size_ <= 0) {
        float nearest = std::numeric_limits<float>::infinity();
        for (const Bloques* a : placed)
            for (const Bloques* b : placed) {
                const engine::Vec3 d = b->transform().position() - a->transform().position();
                const float dx = std::fabs(d.x), dz = std::fabs(d.z);
                if (dz < kMismaLinea && dx > kMismaLinea) nearest = std::min(nearest, dx);
                if (dx < kMismaLinea && dz > kMismaLinea) nearest = std::min(nearest, dz);
            }
        // With no two blocks in line there is nothing to measure, and a positive default keeps the
        // divisions below valid.
        size_ = std::isfinite(nearest) ? nearest : 10.0f;
    }

    // Cells count from the world's origin, as the maze generator lays them out; blocks set
    // off from that grid keep their offset.
    const engine::Vec3 first = placed.front()->transform().position();
    // Only the first block sets the offset. With size 10 and x 23, round(2.3) is 2, so the origin
    // is 3 and the block falls in column 2.
    origin_ = {first.x - size_ * std::round(first.x / size_), 0, first.z - size_ * std::round(first.z / size_)};
    for (const Bloques* b : placed) {
        Block block;
        block.position = b->transform().position();
        for (int k = 0; k < 4; ++k) {
            // A side without a piece is open; a piece shown closes it.
            const engine::GameObject* pieza =
                k < static_cast<int>(b->puertas.size()) ? b->puertas[static_cast<std::size_t>(k)].get() : nullptr;
            block.open[static_cast<std::size_t>(k)] = !pieza || !pieza->activeInHierarchy();
        }
        const Cell c{static_cast<int>(std::lround((block.position.x - origin_.x) / size_)),
                     static_cast<int>(std::lround((block.position.z - origin_.z) / size_))};
        blocks_.emplace(c, block);  // two blocks on one cell: the first one placed counts
    }
}

std::optional<MazeMap::Cell> MazeMap::cellAt(engine::Vec3 p) const {
    if (blocks_.empty()) return std::nullopt;
    // Rounding makes a cell reach half a size to either side of its middle: with size 10 and
    // origin 0, x 14 is in column 1 and x 16 in column 2.
    const Cell c{static_cast<int>(std::lround((p.x - origin_.x) / size_)),
                 static_cast<int>(std::lround((p.z - origin_.z) / size_))};
    if (blocks_.count(c) == 0) return std::nullopt;
    return c;
}

engine::Vec3 MazeMap::center(Cell c) const {
    // A placed block answers with its real position, height included; an empty cell gets the
    // computed grid point.
    if (auto it = blocks_.find(c); it != blocks_.end()) return it->second.position;
    return origin_ + engine::Vec3{size_ * static_cast<float>(c.first), 0, size_ * static_cast<float>(c.second)};
}

bool MazeMap::open(Cell c, int side) const {
    auto it = blocks_.find(c);
    if (it == blocks_.end() || side < 0 || side > 3) return false;
    // Side 1 of cell (2, 3) leads to (3, 3), whose side 3, that is (1 + 2) % 4, faces back.
    const Cell n{c.first + kLado[static_cast<std::size_t>(side)].first,
                 c.second + kLado[static_cast<std::size_t>(side)].second};
    auto other = blocks_.find(n);
    // Both blocks must leave the side between them open.
    return other != blocks_.end() && it->second.open[static_cast<std::size_t>(side)] &&
           other->second.open[static_cast<std::size_t>((side + 2) % 4)];
}

std::vector<MazeMap::Cell> MazeMap::route(Cell from, Cell to, const std::set<Cell>& avoid) const {
    if (blocks_.count(from) == 0 || blocks_.count(to) == 0) return {};
    // Holds the cell each one was reached from and doubles as the visited set. The start points to
    // itself, so it is not entered again.
    std::map<Cell, Cell> previo{{from, from}};
    std::deque<Cell> cola{from};
    while (!cola.empty()) {
        const Cell c = cola.front();
        cola.pop_front();
        // Cells leave the queue in order of distance, so the first way found to the goal has the
        // fewest blocks.
        if (c == to) break;
        for (int k = 0; k < 4; ++k) {
            if (!open(c, k)) continue;
            const Cell n{c.first + kLado[static_cast<std::size_t>(k)].first,
                         c.second + kLado[static_cast<std::size_t>(k)].second};
            if (previo.count(n) || (n != to && avoid.count(n))) continue;
            previo.emplace(n, c);
            cola.push_back(n);
        }
    }
    if (previo.count(to) == 0) return {};
    // Walks the links back from the goal and then reverses them; when both ends are the same cell,
    // the result is that one cell.
    std::vector<Cell> camino{to};
    while (camino.back() != from) camino.push_back(previo.at(camino.back()));
    std::reverse(camino.begin(), camino.end());
    return camino;
}

}  // namespace gatefall
