#include "game/map/laberinto.hpp"

#include <algorithm>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/scene/world.hpp"
#include "game/map/bloques.hpp"
#include "game/map/controlador_game.hpp"

namespace gatefall {

void Laberinto::onStart() { CrearMundo(); }

// A development shortcut: the space key loads the level again, which lays a new maze.
void Laberinto::onUpdate() {
    if (world().input().keyDown("space")) world().loadScene(world().activeScene().name());
}

namespace {
// Far beyond any level (they are some ten blocks a side), and small enough that a data
// file's mistake cannot ask for more memory than the device has.
constexpr int kLadoMaximo = 1024;
}  // namespace

void Laberinto::CrearMundo() {
    if (x > kLadoMaximo || y > kLadoMaximo) {
        engine::log::error("Laberinto on " + gameObject().path() + ": a grid of " + std::to_string(x) + " by " +
                           std::to_string(y) + " is more than " + std::to_string(kLadoMaximo) +
                           " a side; no maze is built");
        matrizJuego.clear();
        matrizBloques.clear();
        return;
    }
    const std::size_t columnas = static_cast<std::size_t>(std::max(x, 0));
    const std::size_t filas = static_cast<std::size_t>(std::max(y, 0));
    matrizJuego.assign(columnas, std::vector<int>(filas, kVacio));
    matrizBloques.assign(columnas, std::vector<int>(filas, 0));
    inicio_ = final_ = misionX_ = misionY_ = -1;
    TrazarRuta();
    DeterminarBloques();
    CrearBloques();
}

void Laberinto::TrazarRuta() {
    // No grid to walk on (or one allocated for other sizes): nothing is drawn.
    if (x < 1 || y < 1 || static_cast<int>(matrizJuego.size()) != x ||
        static_cast<int>(matrizJuego.front().size()) != y)
        return;
    engine::Random& r = engine::random();
    const int a = r.range(0, x);  // start column, on the far row
    const int b = r.range(0, x);  // final column, on the near row

    // The walker never climbs a row, so it crosses every row on its way down. The start
    // cell is left unmarked until the end; a refused step marks nothing.
    int col = a;
    int fila = y - 1;
    while (col != b || fila != 0) {
        int nc = col;
        int nf = fila;
        switch (r.range(1, 4)) {
            case 1: ++nc; break;
            case 2: --nf; break;
            default: --nc; break;
        }
        if (nc < 0 || nc >= x || nf < 0) continue;
        col = nc;
        fila = nf;
        matrizJuego[static_cast<std::size_t>(col)][static_cast<std::size_t>(fila)] = kRuta;
    }

    // The mission goes on a row strictly between the start and the final rows. On a grid
    // of three rows that is row 1 (the draw's range is empty and gives its lower end); a
    // grid of one or two rows has no such row and gets no mission.
    const int m = r.range(0, x);
    const int n = r.range(1, y - 2);
    if (n >= 1 && n <= y - 2) {
        auto filaN = [&](int i) -> int& {
            return matrizJuego[static_cast<std::size_t>(i)][static_cast<std::size_t>(n)];
        };
        filaN(m) = kMision;
        misionX_ = m;
        misionY_ = n;
        if (ValorBloque(m, n) == 0) {
            // Joined along its row to the block of that row with the lowest column, even
            // when another block of the row is nearer. The walk crossed row n elsewhere
            // than m, or m would touch the walk above or below.
            int e = -1;
            for (int i = 0; i < x; ++i) {
                if (i != m && filaN(i) != kVacio) {
                    e = i;
                    break;
                }
            }
            if (e > m) {
                for (int i = m + 1; i < e; ++i) filaN(i) = kRuta;
            } else if (e >= 0) {
                for (int i = e; i < m; ++i) filaN(i) = kRuta;
            }
        }
    }

    matrizJuego[static_cast<std::size_t>(a)][static_cast<std::size_t>(y - 1)] = kInicio;
    matrizJuego[static_cast<std::size_t>(b)][0] = kFinal;
    inicio_ = a;
    final_ = b;
}

void Laberinto::DeterminarBloques() {
    for (int i = 0; i < static_cast<int>(matrizBloques.size()); ++i)
        for (int j = 0; j < static_cast<int>(matrizBloques[static_cast<std::size_t>(i)].size()); ++j)
            matrizBloques[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = ValorBloque(i, j);
}

Bloques* Laberinto::Plantilla(int tipo) const {
    switch (tipo) {
        case kInicio: return bloqueInicial.get();
        case kFinal: return bloqueFinal.get();
        case kRuta: return bloque.get();
        case kMision: return bloqueMision.get();
        default: return nullptr;
    }
}

void Laberinto::CrearBloques() {
    int colocados = 0;
    for (int i = 0; i < static_cast<int>(matrizJuego.size()); ++i) {
        for (int j = 0; j < static_cast<int>(matrizJuego[static_cast<std::size_t>(i)].size()); ++j) {
            const int tipo = matrizJuego[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
            Bloques* plantilla = Plantilla(tipo);
            if (!plantilla) continue;  // empty, or no template for that kind
            engine::GameObject& copia = world().instantiate(
                plantilla->gameObject(), engine::Vec3{size * static_cast<float>(i), 0, size * static_cast<float>(j)},
                engine::Quat::identity());
            ++colocados;
            if (Bloques* b = copia.getComponent<Bloques>())
                b->Inicializar(matrizBloques[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]);
            if (tipo == kInicio)
                if (ControladorGame* g = ControladorGame::Instance.get()) g->PosicionarPlayer(copia.transform().position());
        }
    }
    std::string linea = "maze of " + std::to_string(colocados) + " blocks";
    if (inicio_ >= 0)
        linea += ": start " + std::to_string(inicio_) + ", " + std::to_string(y - 1) + "; final " +
                 std::to_string(final_) + ", 0";
    if (misionX_ >= 0) linea += "; mission " + std::to_string(misionX_) + ", " + std::to_string(misionY_);
    world().event(linea);
}

int Laberinto::ValorBloque(int i, int j) const {
    return SaberSiHayBloque(i, j + 1) + 2 * SaberSiHayBloque(i + 1, j) + 4 * SaberSiHayBloque(i, j - 1) +
           8 * SaberSiHayBloque(i - 1, j);
}

int Laberinto::SaberSiHayBloque(int _x, int _y) const {
    if (_x < 0 || _y < 0 || _x >= x || _y >= y) return 0;
    // Also bounded by the grid as allocated, should x or y change after it was built.
    if (_x >= static_cast<int>(matrizJuego.size())) return 0;
    const auto& columna = matrizJuego[static_cast<std::size_t>(_x)];
    if (_y >= static_cast<int>(columna.size())) return 0;
    return columna[static_cast<std::size_t>(_y)] != kVacio ? 1 : 0;
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::Laberinto, "Laberinto") {
    using L = gatefall::Laberinto;
    t.field("size", &L::size).field("bloqueInicial", &L::bloqueInicial).field("bloque", &L::bloque);
    t.field("bloqueFinal", &L::bloqueFinal).field("bloqueMision", &L::bloqueMision);
    t.field("x", &L::x).field("y", &L::y);
    t.op("CrearMundo", &L::CrearMundo);
}
