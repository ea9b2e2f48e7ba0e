#pragma once
// The level generator: a random route of blocks from a start cell on the far row of a
// grid down to a final cell on the near row, one mission block joined to it, and one copy
// of the matching block template per occupied cell, opened toward its neighbours. The
// warrior is then put on the start block.
//
// Cell (i, j) lies at (size * i, 0, size * j); row y - 1 is the far row, row 0 the near one.
// The generator places the warrior after the level controller has put it at the origin,
// so a level scene lists the generator after the controller.
#include <vector>

#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace gatefall {

class Bloques;

class Laberinto : public engine::Component {
public:
    // Cell kinds held in matrizJuego.
    static constexpr int kVacio = 0;
    static constexpr int kInicio = 1;
    static constexpr int kFinal = 2;
    static constexpr int kRuta = 3;
    static constexpr int kMision = 4;

    float size = 0;
    engine::Ref<Bloques> bloqueInicial;
    engine::Ref<Bloques> bloque;
    engine::Ref<Bloques> bloqueFinal;
    engine::Ref<Bloques> bloqueMision;
    int x = 0;  // columns, along world X
    int y = 0;  // rows, along world Z

    // [column][row]: the kind of every cell, and its side mask (bit k: a block beyond side k).
    std::vector<std::vector<int>> matrizJuego;
    std::vector<std::vector<int>> matrizBloques;

    void CrearMundo();
    void TrazarRuta();
    void DeterminarBloques();
    void CrearBloques();
    int ValorBloque(int i, int j) const;
    int SaberSiHayBloque(int _x, int _y) const;

    void onStart() override;
    void onUpdate() override;

private:
    GF_REFLECTED;
    Bloques* Plantilla(int tipo) const;

    // Where the route began and ended and where the mission went, for the narration.
    int inicio_ = -1;
    int final_ = -1;
    int misionX_ = -1;
    int misionY_ = -1;
};

}  // namespace gatefall
