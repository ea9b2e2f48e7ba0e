// The maze: the seeded walk from the far row to the near row with its draws in order, the
// mission block and its corridor, the side masks of every cell, the blocks placed and
// opened toward their neighbours, the warrior on the start block, the space key, and the
// simple three-block line.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <queue>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/effects.hpp"
#include "engine/scene/world.hpp"
#include "game/map/bloques.hpp"
#include "game/map/controlador_game.hpp"
#include "game/map/generador_de_mapa.hpp"
#include "game/map/laberinto.hpp"
#include "game/map/trampas_bloque.hpp"
#include "game/map/up_down_for_spawn.hpp"
#include "game/player/control_personaje.hpp"

namespace mazetest {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Vec3;
using gatefall::Bloques;
using gatefall::Laberinto;
using Grid = std::vector<std::vector<int>>;

constexpr float kFrame = 0.02f;
// The values a cell of matrizJuego can hold. Anything other than kVacio is a block, which is the
// test used throughout for neighbours and connection.
constexpr int kVacio = 0, kInicio = 1, kFinal = 2, kRuta = 3, kMision = 4;

// ---- the route as the design draws it, from a generator of its own ----

struct Expected {
    Grid celdas;
    // a and b are the columns of the start, on the last row, and of the final, on row 0; m and n
    // are the mission's column and row. The -1 shows that a value was never set.
    int a = -1, b = -1, m = -1, n = -1;
    bool corredor = false;         // the mission touched no block and was joined
    int e = -1;                    // the column it was joined to
    bool masCercano = false;       // another block of its row was nearer than e
    bool sobreRuta = false;        // the mission was drawn onto a walked cell
    std::uint64_t siguiente = 0;   // the generator's next output after the route
};

// For grids of three rows or more.
Expected expectedRoute(int x, int y, std::uint64_t seed) {
    // A generator of its own leaves the shared engine::random() untouched, so the route under test
    // can be drawn from the same seed and the two compared.
    engine::Random r;
    r.seed(seed);
    Expected w;
    w.celdas.assign(static_cast<std::size_t>(x), std::vector<int>(static_cast<std::size_t>(y), kVacio));
    auto at = [&](int i, int j) -> int& { return w.celdas[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]; };
    w.a = r.range(0, x);
    w.b = r.range(0, x);
    int c = w.a, f = y - 1;
    while (c != w.b || f != 0) {
        // The upper bound is exclusive, so d is 1, 2 or 3: a column up, a row down, or a column
        // down. A move that would leave the grid is dropped but its draw is spent; at column 0 a 3
        // simply leads to the next draw. Skipping that draw would shift everything after it. No
        // move goes back up a row, so the walk always ends on row 0.
        const int d = r.range(1, 4);
        if (d == 1 && c + 1 < x) ++c;
        else if (d == 2 && f - 1 >= 0) --f;
        else if (d == 3 && c - 1 >= 0) --c;
        else continue;
        at(c, f) = kRuta;
    }
    // The mission is drawn after the walk, column first. With 12 rows its row comes from 1 to 9,
    // which keeps it off the final's row and at least two rows from the start's.
    w.m = r.range(0, x);
    w.n = r.range(1, y - 2);  // an empty range on three rows: row 1, with nothing drawn
    w.sobreRuta = at(w.m, w.n) != kVacio;
    at(w.m, w.n) = kMision;
    auto lleno = [&](int i, int j) { return i >= 0 && j >= 0 && i < x && j < y && at(i, j) != kVacio; };
    // Positions outside the grid count as empty, so a mission on the edge needs no case of its
    // own. Only one with four empty sides gets a corridor.
    if (!lleno(w.m, w.n + 1) && !lleno(w.m + 1, w.n) && !lleno(w.m, w.n - 1) && !lleno(w.m - 1, w.n)) {
        w.corredor = true;
        // Finds the lowest column with a block on the mission's row, not the nearest. There is
        // always one, because the walk passes through every row and the mission's own column is
        // empty unless it was drawn onto the walk.
        for (int i = 0; i < x && w.e < 0; ++i)
            if (i != w.m && at(i, w.n) != kVacio) w.e = i;
        for (int i = 0; i < x; ++i)
            if (i != w.m && i != w.e && at(i, w.n) != kVacio && std::abs(i - w.m) < std::abs(w.e - w.m))
                w.masCercano = true;
        // Fills only the cells strictly between the two: a mission at column 6 joined to column 2
        // fills 3, 4 and 5. Taking the smaller and larger column makes it work in both directions.
        for (int i = std::min(w.m, w.e) + 1; i < std::max(w.m, w.e); ++i) at(i, w.n) = kRuta;
    }
    // The ends are written last because the walk marks its final cell as plain route, and may step
    // sideways and back over the start.
    at(w.a, y - 1) = kInicio;
    at(w.b, 0) = kFinal;
    // One more output is taken as a fingerprint. If the generator under test drew once too often
    // or too seldom, its next output would differ even where the grids agree.
    w.siguiente = r.nextU64();
    return w;
}

// Every non-empty cell reached from the start through side neighbours.
bool holdsTogether(const Grid& g) {
    // A breadth-first walk that counts the blocks it reaches and compares them with all there are.
    // The grid needs at least one column, since g[0] is read at once. A grid that has blocks but
    // no start reaches none and fails.
    const int x = static_cast<int>(g.size()), y = static_cast<int>(g[0].size());
    std::vector<std::vector<bool>> visto(g.size(), std::vector<bool>(g[0].size(), false));
    std::queue<std::pair<int, int>> cola;
    int total = 0;
    for (int i = 0; i < x; ++i)
        for (int j = 0; j < y; ++j) {
            total += g[i][j] != kVacio;
            if (g[i][j] == kInicio) {
                cola.push({i, j});
                visto[i][j] = true;
            }
        }
    int alcanzados = 0;
    while (!cola.empty()) {
        auto [i, j] = cola.front();
        cola.pop();
        ++alcanzados;
        for (auto [di, dj] : {std::pair{0, 1}, {1, 0}, {0, -1}, {-1, 0}}) {
            const int ni = i + di, nj = j + dj;
            if (ni < 0 || nj < 0 || ni >= x || nj >= y || visto[ni][nj] || g[ni][nj] == kVacio) continue;
            // Marked when it joins the queue, not when it leaves, so a cell next to two others is
            // queued and counted only once.
            visto[ni][nj] = true;
            cola.push({ni, nj});
        }
    }
    return alcanzados == total;
}

// Pairs are column first, then row, so `.second` is the row in every test that uses them. An empty
// grid gives an empty list.
std::vector<std::pair<int, int>> cellsOf(const Grid& g, int kind) {
    std::vector<std::pair<int, int>> out;
    for (std::size_t i = 0; i < g.size(); ++i)
        for (std::size_t j = 0; j < g[i].size(); ++j)
            if (g[i][j] == kind) out.push_back({static_cast<int>(i), static_cast<int>(j)});
    return out;
}

// A generator with no templates: it lays out the grid and places nothing.
class Grids : public ::testing::Test {
protected:
    // The size is set after the component is added, and the tests that use this never step the
    // world, so the grid is built only when they call CrearMundo themselves.
    Laberinto& generator(int x, int y) {
        auto& l = world.createObject("Laberinto").addComponent<Laberinto>();
        l.size = 10;
        l.x = x;
        l.y = y;
        return l;
    }
    engine::World world;
};

TEST_F(Grids, TheRouteIsTheSeededWalkWithItsMissionAndCorridorDrawnInOrder) {
    struct Size {
        int x, y;
    };
    int corredores = 0, haciaDerecha = 0, haciaIzquierda = 0, masCercano = 0, sobreRuta = 0;
    for (Size s : {Size{8, 12}, Size{5, 4}, Size{3, 7}, Size{12, 8}, Size{2, 5}}) {
        for (std::uint64_t seed = 1; seed <= 60; ++seed) {
            SCOPED_TRACE(std::to_string(s.x) + "x" + std::to_string(s.y) + " seed " + std::to_string(seed));
            const Expected want = expectedRoute(s.x, s.y, seed);
            // The shared generator is seeded right before the build, so the first number the maze
            // draws is the first that expectedRoute drew.
            engine::random().seed(seed);
            Laberinto& l = generator(s.x, s.y);
            l.CrearMundo();
            ASSERT_EQ(want.celdas, l.matrizJuego);
            // Nothing drawn beyond the route's own draws.
            EXPECT_EQ(want.siguiente, engine::random().nextU64());
            world.destroy(l.gameObject());

            corredores += want.corredor;
            haciaDerecha += want.corredor && want.e > want.m;
            haciaIzquierda += want.corredor && want.e < want.m;
            masCercano += want.masCercano;
            sobreRuta += want.sobreRuta;
        }
    }
    // The seeds reach the cases that matter: corridors both ways, one whose row has a
    // nearer block than the lowest one, and missions drawn onto the walk. (The walk's
    // cells in a row are side by side, so a corridor to the nearest block would end up
    // the same: the one to the lowest runs over the walk's own cells.)
    EXPECT_GT(haciaDerecha, 0);
    EXPECT_GT(haciaIzquierda, 0);
    EXPECT_GT(masCercano, 0);
    EXPECT_GT(sobreRuta, 0);
    // Five sizes by sixty seeds make 300 routes, so at least one must have had a mission that
    // needed no corridor.
    EXPECT_LT(corredores, 300);
}

TEST_F(Grids, StartOnTheFarRowFinalOnTheNearRowMissionBetweenAndAllOfItJoined) {
    for (std::uint64_t seed = 100; seed < 300; ++seed) {
        SCOPED_TRACE(seed);
        engine::random().seed(seed);
        // Widths run from 1 to 9 and heights from 4 to 13: seed 100 gives 2 by 4. Four rows is the
        // least for which the limits checked on the mission's row, 1 to y - 3, leave it a place.
        const int x = 1 + static_cast<int>(seed % 9), y = 4 + static_cast<int>(seed % 10);
        Laberinto& l = generator(x, y);
        l.CrearMundo();
        const auto inicio = cellsOf(l.matrizJuego, kInicio);
        const auto final = cellsOf(l.matrizJuego, kFinal);
        const auto mision = cellsOf(l.matrizJuego, kMision);
        ASSERT_EQ(1u, inicio.size());
        ASSERT_EQ(1u, final.size());
        ASSERT_EQ(1u, mision.size());
        EXPECT_EQ(y - 1, inicio[0].second);
        EXPECT_EQ(0, final[0].second);
        EXPECT_GE(mision[0].second, 1);
        EXPECT_LE(mision[0].second, y - 3);
        // The walk never climbs, so every row holds a block.
        for (int j = 0; j < y; ++j) {
            bool fila = false;
            for (int i = 0; i < x; ++i) fila = fila || l.matrizJuego[i][j] != kVacio;
            EXPECT_TRUE(fila) << "row " << j;
        }
        EXPECT_TRUE(holdsTogether(l.matrizJuego));
        world.destroy(l.gameObject());
    }
}

TEST_F(Grids, AOneColumnGridIsOneStraightColumnWithTheMissionOnIt) {
    engine::random().seed(4);
    Laberinto& l = generator(1, 6);
    l.CrearMundo();
    const std::vector<int>& columna = l.matrizJuego[0];
    EXPECT_EQ(kFinal, columna[0]);
    EXPECT_EQ(kInicio, columna[5]);
    int misiones = 0;
    // Runs over the inner rows only. With a single column the walk can only go down, so all of
    // them hold blocks and the mission must replace one.
    for (int j = 1; j < 5; ++j) {
        EXPECT_NE(kVacio, columna[j]);
        misiones += columna[j] == kMision;
    }
    EXPECT_EQ(1, misiones);
    // Only up and down neighbours: the ends open one way, the middle both.
    EXPECT_EQ((std::vector<int>{1, 5, 5, 5, 5, 4}), l.matrizBloques[0]);
}

TEST_F(Grids, GridsWithFewRowsOrNoneStillBuildWithoutAMissionOffTheirMiddleRow) {
    struct Case {
        int x, y;
        int misiones;  // mission cells expected
    };
    // Three rows: the mission goes on the middle one. Two or one: no row between the
    // start and the final, so no mission. No columns or no rows: nothing at all.
    for (const Case& c : {Case{4, 3, 1}, Case{4, 2, 0}, Case{4, 1, 0}, Case{1, 1, 0}, Case{0, 5, 0},
                          Case{5, 0, 0}, Case{-2, 4, 0}}) {
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            SCOPED_TRACE(std::to_string(c.x) + "x" + std::to_string(c.y) + " seed " + std::to_string(seed));
            engine::random().seed(seed);
            Laberinto& l = generator(c.x, c.y);
            l.CrearMundo();
            const auto mision = cellsOf(l.matrizJuego, kMision);
            // The mission is counted in every case, so the small grids prove that none is placed
            // by accident and not merely that the build survives.
            EXPECT_EQ(static_cast<std::size_t>(c.misiones), mision.size());
            if (c.misiones) {
                EXPECT_EQ(1, mision[0].second);
            }
            if (c.x >= 1 && c.y >= 1) {
                EXPECT_EQ(1u, cellsOf(l.matrizJuego, kFinal).size());
                // On one row the final may land on the start and replace it.
                if (!cellsOf(l.matrizJuego, kInicio).empty()) EXPECT_TRUE(holdsTogether(l.matrizJuego));
                else EXPECT_EQ(1, c.y);
            } else {
                EXPECT_TRUE(cellsOf(l.matrizJuego, kFinal).empty());
                EXPECT_TRUE(cellsOf(l.matrizJuego, kRuta).empty());
            }
            if (c.y == 3) {
                // Only the case of three rows is compared cell by cell, because expectedRoute is
                // written for three rows or more.
                const Expected want = expectedRoute(c.x, c.y, seed);
                EXPECT_EQ(want.celdas, l.matrizJuego);
            }
            world.destroy(l.gameObject());
        }
    }
}

TEST_F(Grids, AGridTooLargeForAnyLevelIsRefusedWithAClearError) {
    engine::LogCapture log;
    Laberinto& l = generator(2000, 2000000);
    l.CrearMundo();
    // The refusal has to leave the grid empty, since two thousand columns of two million cells
    // each would exhaust memory if they were laid out first.
    EXPECT_TRUE(l.matrizJuego.empty());
    EXPECT_EQ(1u, log.count("Laberinto on Laberinto: a grid of 2000 by 2000000 is more than 1024 a side; no maze is built"));
    EXPECT_EQ(0u, log.count(engine::LogLevel::Warning));
    EXPECT_EQ(0, l.ValorBloque(0, 0));
    // The largest allowed is built.
    l.x = 1024;
    // The same generator is used again, so a refusal must not keep it from building once its size
    // is allowed. 1024 is still accepted; the limit is on each side, not on the number of cells.
    l.y = 3;
    l.CrearMundo();
    EXPECT_EQ(1024u, l.matrizJuego.size());
}

TEST_F(Grids, EverySideMaskBitSaysWhetherABlockLiesInsideTheGridOnThatSide) {
    for (int x : {1, 3, 8}) {
        for (std::uint64_t seed = 1; seed <= 15; ++seed) {
            SCOPED_TRACE(std::to_string(x) + " columns, seed " + std::to_string(seed));
            engine::random().seed(seed);
            const int y = 12;
            Laberinto& l = generator(x, y);
            l.CrearMundo();
            auto lleno = [&](int i, int j) { return i >= 0 && j >= 0 && i < x && j < y && l.matrizJuego[i][j] != kVacio; };
            for (int i = 0; i < x; ++i) {
                for (int j = 0; j < y; ++j) {  // empty cells too
                    // Bits 0 to 3 stand for the next row, the next column, the previous row and
                    // the previous column, worth 1, 2, 4 and 8. A cell with blocks on the next
                    // column and the previous row has the mask 2 + 4 = 6. Every part that reads a
                    // mask or orders side pieces depends on this order.
                    const std::array<bool, 4> lados = {lleno(i, j + 1), lleno(i + 1, j), lleno(i, j - 1), lleno(i - 1, j)};
                    for (int k = 0; k < 4; ++k)
                        EXPECT_EQ(lados[k], ((l.matrizBloques[i][j] >> k) & 1) == 1) << "cell " << i << "," << j << " bit " << k;
                    EXPECT_EQ(l.matrizBloques[i][j], l.ValorBloque(i, j));
                }
            }
            world.destroy(l.gameObject());
        }
    }
}

TEST_F(Grids, ASideMaskOutsideTheGridOrBeforeItIsBuiltIsEmpty) {
    Laberinto& l = generator(4, 6);
    EXPECT_EQ(0, l.ValorBloque(1, 1)) << "before the grid exists";
    EXPECT_EQ(0, l.SaberSiHayBloque(0, 0));
    engine::random().seed(9);
    l.CrearMundo();
    EXPECT_EQ(0, l.SaberSiHayBloque(-1, 0));
    EXPECT_EQ(0, l.SaberSiHayBloque(0, -1));
    // The grid is 4 by 6, so column 4 and, below, row 6 are the first positions past its ends.
    EXPECT_EQ(0, l.SaberSiHayBloque(4, 0));
    EXPECT_EQ(0, l.SaberSiHayBloque(0, 6));
    l.x = 9;  // changed after the grid was built: still read within the grid
    EXPECT_EQ(0, l.SaberSiHayBloque(6, 2));
}

// ---- side pieces ----

TEST(Bloque, EachBitOfTheMaskHidesTheSidePieceFacingThatNeighbour) {
    engine::World world;
    GameObject& b = world.createObject("Bloque");
    auto& bloque = b.addComponent<Bloques>();
    // The pieces are added in the order of the mask's bits, because Inicializar matches piece k to
    // bit k.
    for (const char* n : {"N", "E", "S", "O"}) bloque.puertas.push_back(&b.createChild(n));
    struct Case {
        int numero;
        std::array<bool, 4> shown;  // +Z, +X, -Z, -X
    };
    for (const Case& c : {Case{0, {true, true, true, true}}, Case{15, {false, false, false, false}},
                          Case{5, {false, true, false, true}}, Case{10, {true, false, true, false}},
                          Case{1, {false, true, true, true}}, Case{8, {true, true, true, false}},
                          Case{6, {true, false, false, true}}}) {
        SCOPED_TRACE(c.numero);
        // Whatever the pieces showed before.
        for (int k = 0; k < 4; ++k) bloque.puertas[k]->setActive(k % 2 == 0);
        // A set bit means a neighbour, so its piece is hidden. 5 is 1 + 4: pieces 0 and 2
        // disappear while 1 and 3 show.
        bloque.Inicializar(c.numero);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(c.shown[k], bloque.puertas[k]->activeSelf()) << "side " << k;
    }

    // A template short of pieces, or with a gap, leaves the missing sides alone.
    bloque.puertas.resize(2);
    // Two pieces are left and the first is null, so mask 0, which shows every side, has to skip
    // the gap and the missing end. The remaining piece was hidden by the last case, 6, so finding
    // it active shows that the call still reached it.
    bloque.puertas[0] = nullptr;
    bloque.Inicializar(0);
    EXPECT_TRUE(b.child(1).activeSelf());
}

TEST(Bloque, TheSpawnerLineNamesTheCellOnlyWhenTheBlockHasASpawner) {
    engine::World world;
    auto& bloque = world.createObject("Bloque").addComponent<Bloques>();
    engine::LogCapture log;
    bloque.ModificarSpawn(2, 7);
    // Silent at first, because the block has no spawner yet; the same call below writes column and
    // row joined by an underscore.
    EXPECT_EQ(0u, log.count("2_7"));
    bloque.spawn = &world.createObject("Spawner");
    bloque.ModificarSpawn(2, 7);
    EXPECT_EQ(1u, log.count("2_7"));
}

// ---- the test level: blocks placed, the warrior on the start block, the gate set ----

class MazeLevel : public ::testing::Test {
protected:
    MazeLevel() { world.setContentDir(fs::path(GATEFALL_TEST_DIR) / "data"); }

    void load(std::uint64_t seed) {
        // Seeded before the scene loads, because the maze is drawn when its generator starts in
        // the step that follows. A second load brings a new Laberinto, so the pointer is looked up
        // again each time.
        engine::random().seed(seed);
        world.loadScene("laberinto_prueba");
        world.step(kFrame);  // the controller, then the generator, start
        laberinto = world.findObjectOfType<Laberinto>();
        ASSERT_NE(nullptr, laberinto);
    }
    void stepFor(double seconds) {
        const double end = world.time().time + seconds;
        while (world.time().time + 1e-6 < end) world.step(kFrame);
    }
    std::size_t lines(const std::string& fragment) {
        std::size_t n = 0;
        // The log isn't cleared between loads, so a test that loads several levels counts the
        // lines of all of them.
        for (auto& e : world.events().events()) n += e.text.find(fragment) != std::string::npos;
        return n;
    }

    // The placed blocks by cell, read from the world.
    std::map<std::pair<int, int>, Bloques*> blocks() {
        std::map<std::pair<int, int>, Bloques*> out;
        for (Bloques* b : world.findObjectsOfType<Bloques>()) {
            const Vec3 p = b->transform().position();
            const int i = static_cast<int>(std::lround(p.x / laberinto->size));
            const int j = static_cast<int>(std::lround(p.z / laberinto->size));
            // Rounding to the nearest cell would hide a block that is slightly off, so its
            // position must equal the cell's corner multiple exactly. Columns run along +X and
            // rows along +Z, one `size` apart.
            EXPECT_EQ((Vec3{laberinto->size * i, 0, laberinto->size * j}), p);
            EXPECT_EQ(engine::Quat::identity(), b->transform().rotation()) << "blocks are never turned";
            // emplace refuses a key that is already there, which is how two blocks on one cell
            // show up.
            EXPECT_TRUE(out.emplace(std::pair{i, j}, b).second) << "two blocks on " << i << "," << j;
        }
        return out;
    }

    engine::World world;
    Laberinto* laberinto = nullptr;
};

TEST_F(MazeLevel, EveryShownSideFacesNoNeighbourAndEveryHiddenOneFacesOne) {
    const std::map<int, std::string> plantilla = {
        {kInicio, "BloqueInicio"}, {kFinal, "BloqueFinal"}, {kRuta, "BloqueRuta"}, {kMision, "BloqueMision"}};
    for (std::uint64_t seed : {1, 2, 3, 11, 29, 64}) {
        SCOPED_TRACE(seed);
        load(seed);
        const auto placed = blocks();
        std::size_t ocupadas = 0;
        for (int i = 0; i < laberinto->x; ++i)
            for (int j = 0; j < laberinto->y; ++j) {
                const int kind = laberinto->matrizJuego[i][j];
                ocupadas += kind != kVacio;
                auto it = placed.find({i, j});
                ASSERT_EQ(kind != kVacio, it != placed.end()) << "cell " << i << "," << j;
                if (it != placed.end()) {
                    EXPECT_EQ(plantilla.at(kind), it->second->gameObject().name());
                }
            }
        // Each occupied cell was found above. Equal totals then rule out further blocks standing
        // beyond the grid.
        EXPECT_EQ(ocupadas, placed.size());

        const std::array<std::pair<int, int>, 4> lado = {{{0, 1}, {1, 0}, {0, -1}, {-1, 0}}};
        for (auto& [cell, b] : placed) {
            ASSERT_EQ(4u, b->puertas.size());
            for (int k = 0; k < 4; ++k) {
                // The neighbour is looked for among the blocks actually placed, not in
                // matrizBloques, so an error in the masks can't confirm itself.
                const bool vecino = placed.count({cell.first + lado[k].first, cell.second + lado[k].second}) > 0;
                EXPECT_EQ(!vecino, b->puertas[k]->activeSelf())
                    << "block " << cell.first << "," << cell.second << " side " << k;
            }
        }
    }
    EXPECT_EQ(6u, lines("maze of "));
}

TEST_F(MazeLevel, TheWarriorStartsOnTheStartBlockWithTheGateSetSixUnitsBelowIt) {
    load(5);
    const auto inicio = cellsOf(laberinto->matrizJuego, kInicio);
    ASSERT_EQ(1u, inicio.size());
    const Vec3 bloque{laberinto->size * inicio[0].first, 0, laberinto->size * inicio[0].second};
    GameObject* warrior = world.find("Player");
    GameObject* puertas = world.find("Puertas");
    EXPECT_NEAR(bloque.x, warrior->transform().position().x, 1e-4f);
    EXPECT_NEAR(bloque.z, warrior->transform().position().z, 1e-4f);
    // The place on the map is right at once, but the height is only checked after half a second,
    // when the warrior has come to rest on the floor.
    stepFor(0.5);
    EXPECT_NEAR(0, warrior->transform().position().y, 0.05f) << "standing on the start block's floor";
    EXPECT_EQ((bloque - Vec3{0, 6, 0}), puertas->transform().position());
    EXPECT_EQ(1u, lines("maze of "));
}

TEST_F(MazeLevel, AFightRaisesTheGateSetUnderItsBlockAndTheWinLowersIt) {
    load(8);
    const auto mision = cellsOf(laberinto->matrizJuego, kMision);
    ASSERT_EQ(1u, mision.size());
    const Vec3 bloque{laberinto->size * mision[0].first, 0, laberinto->size * mision[0].second};
    GameObject* puertas = world.find("Puertas");
    auto* gates = puertas->getComponent<gatefall::UpDownForSpawn>();
    // The distance the gate set covers in one frame. It moves in whole steps and may stop up to
    // one past its end, so this is the tolerance for both heights below.
    const float paso = gates->velOpen * kFrame;

    // As the block's spawner starts its fight.
    Bloques* b = blocks().at(mision[0]);
    b->getComponent<gatefall::TrampasBloque>()->ActivarTrampas();
    gatefall::ControladorGame::Instance->PuertasEnElBloque(bloque);
    // Checked before any step: the set jumps to 6 units under the fighting block at once, and the
    // rise starts from there.
    EXPECT_EQ((bloque - Vec3{0, 6, 0}), puertas->transform().position());
    EXPECT_TRUE(b->gameObject().find("TrampaA")->activeSelf());
    EXPECT_TRUE(b->gameObject().find("TrampaB")->activeSelf());
    stepFor(1.1);
    EXPECT_NEAR(0, puertas->transform().position().y, paso + 1e-3f) << "up to the block's floor";
    EXPECT_NEAR(bloque.x, puertas->transform().position().x, 1e-4f);
    EXPECT_NEAR(bloque.z, puertas->transform().position().z, 1e-4f);
    EXPECT_FALSE(gates->moverUp);
    // One shake once the rise is over, and two in all after the descent, so each movement adds
    // exactly one.
    EXPECT_EQ(1u, puertas->getComponent<engine::CameraImpulseSource>()->shakes().size());

    // The block is cleared.
    gatefall::ControladorGame::Instance->PuertasDown();
    stepFor(1.5);
    EXPECT_NEAR(-6, puertas->transform().position().y, paso + 1e-3f);
    EXPECT_FALSE(gates->moverDown);
    EXPECT_EQ(2u, puertas->getComponent<engine::CameraImpulseSource>()->shakes().size());
    EXPECT_EQ(1u, lines("gate set rises"));
    EXPECT_EQ(1u, lines("gate set sinks"));
    EXPECT_EQ(1u, lines("TrampaA armed"));
}

TEST_F(MazeLevel, AWindTrapStaysOnlyInAnOpenSideAndPushesTheWarriorOnEveryEntry) {
    int abiertos = 0, cerrados = 0;
    for (std::uint64_t seed : {2, 3, 4}) {
        SCOPED_TRACE(seed);
        load(seed);
        stepFor(0.2);
        for (auto& [cell, b] : blocks()) {
            if (GameObject* v = b->gameObject().find("Viento")) {
                EXPECT_TRUE(v->activeSelf()) << "not yet checked";
            }
        }
        // The traps are all still active about 0.2 seconds into the level and must be settled by
        // about 0.3. The check comes late because, before the masks are known, a trap can't tell
        // whether its side is open.
        stepFor(0.1);
        for (auto& [cell, b] : blocks()) {
            GameObject* v = b->gameObject().find("Viento");
            if (!v) continue;
            // Bit 0 is the neighbour on the +Z side, so the trap belongs to that side: it stays
            // when a block lies there and is switched off when the side is closed.
            const bool abierto = (laberinto->matrizBloques[cell.first][cell.second] & 1) != 0;
            EXPECT_EQ(abierto, v->activeSelf()) << "block " << cell.first << "," << cell.second;
            (abierto ? abiertos : cerrados)++;
        }
    }
    // Both cases have to occur among the three seeds, or the comparison above would have tested
    // only one outcome.
    EXPECT_GT(abiertos, 0);
    EXPECT_GT(cerrados, 0);

    // The warrior walks through an open side: pushed along the trap's forward, on top of
    // the velocity it had, once per entry.
    GameObject* viento = nullptr;
    for (auto& [cell, b] : blocks())
        if (GameObject* v = b->gameObject().find("Viento"); v && v->activeSelf()) viento = v;
    ASSERT_NE(nullptr, viento);
    GameObject* warrior = world.find("Player");
    auto* rgb = warrior->getComponent<engine::Rigidbody>();
    auto* polvo = viento->find("Polvo")->getComponent<engine::VisualEffect>();
    const Vec3 lejos = viento->transform().position() + Vec3{0, 0, -3};
    const Vec3 dentro = viento->transform().position() + Vec3{0, -1, 0};
    for (int entrada = 1; entrada <= 2; ++entrada) {
        warrior->transform().setPosition(lejos);
        // A frame spent 3 units outside makes the next move a new entry, without which the second
        // round would push nothing.
        world.step(kFrame);
        // Set anew in each round, so the expected 4 along Z is the push of one entry and not the
        // sum of two.
        rgb->velocity = {1, 0, 0};
        warrior->transform().setPosition(dentro);
        world.step(kFrame);
        EXPECT_NEAR(4, rgb->velocity.z, 0.3f) << "entry " << entrada;
        EXPECT_EQ(static_cast<std::uint64_t>(entrada), polvo->playCount());
    }
    EXPECT_EQ(2u, lines("warrior pushed by Viento"));
}

TEST_F(MazeLevel, TheSpaceKeyLoadsTheLevelAgainWithANewMaze) {
    load(12);
    // A copy, since the grid goes away with its generator when the level loads again.
    const Grid antes = laberinto->matrizJuego;
    Bloques* viejo = world.findObjectOfType<Bloques>();
    // The reference becomes empty when its block is destroyed, so the test can ask about the old
    // block without touching it; the plain pointer couldn't tell.
    engine::Ref<Bloques> viejoRef = viejo;
    world.step(kFrame);
    EXPECT_EQ(1u, lines("maze of "));

    world.input().pressKey("space");
    world.step(kFrame);  // the level loads again after this frame
    world.step(kFrame);  // and its generator starts
    EXPECT_FALSE(viejoRef) << "the old blocks went with the old level";
    laberinto = world.findObjectOfType<Laberinto>();
    ASSERT_NE(nullptr, laberinto);
    // Nothing is seeded again, so the new maze continues from the numbers after the first one.
    // Seeding on reload would bring the same maze back.
    EXPECT_NE(antes, laberinto->matrizJuego);
    EXPECT_EQ(2u, lines("maze of "));
    const auto inicio = cellsOf(laberinto->matrizJuego, kInicio);
    ASSERT_EQ(1u, inicio.size());
    EXPECT_NEAR(laberinto->size * inicio[0].first, world.find("Player")->transform().position().x, 1e-4f);
    // Other keys do nothing.
    world.input().pressKey("x");
    world.step(kFrame);
    world.step(kFrame);
    EXPECT_EQ(2u, lines("maze of "));
}

// ---- the simple line of three blocks ----

TEST(GeneradorDeMapa, ThreeBlocksInALineTowardMinusZAsTheirTemplatesHaveThem) {
    engine::World world;
    auto plantilla = [&](const char* name) {
        GameObject& t = world.createTemplate(name);
        auto& b = t.addComponent<Bloques>();
        GameObject& pared = t.createChild("Pared");
        // The templates get a hidden piece and a quarter turn on purpose: a generator that opened
        // sides, or kept the template's rotation, would show in the checks below.
        pared.setActive(false);
        b.puertas = {&pared};
        t.transform().setRotation(engine::Quat::yaw(90));
        return &b;
    };
    GameObject& warrior = world.createObject("Player");
    warrior.addComponent<gatefall::ControlPersonaje>();
    // Away from the first block's origin, so that a generator which put the warrior on it, as the
    // maze does, would be noticed.
    warrior.transform().setPosition({3, 1, 3});
    auto& g = world.createObject("Generador").addComponent<gatefall::GeneradorDeMapa>();
    g.size = 12;
    g.bloqueInicial = plantilla("Inicio");
    g.bloqueNormal = plantilla("Normal");
    g.bloqueFinal = plantilla("Final");
    world.step(kFrame);

    const auto bloques = world.findObjectsOfType<Bloques>();
    ASSERT_EQ(3u, bloques.size());
    const char* nombres[] = {"Inicio", "Normal", "Final"};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(nombres[k], bloques[k]->gameObject().name());
        // With a size of 12 the blocks stand at z 0, -12 and -24. The index serves for both name
        // and place, so the search has to return the blocks in the order they were made.
        EXPECT_EQ((Vec3{0, 0, -12.0f * static_cast<float>(k)}), bloques[k]->transform().position());
        EXPECT_EQ(engine::Quat::identity(), bloques[k]->transform().rotation());
        EXPECT_FALSE(bloques[k]->puertas[0]->activeSelf()) << "side pieces as the template has them";
    }
    EXPECT_EQ((Vec3{3, 1, 3}), warrior.transform().position()) << "the warrior is not moved";
}

}  // namespace mazetest
