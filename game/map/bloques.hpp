#pragma once
// One square block of the maze. Blocks are never turned: a block's shape on the map comes
// only from which of its four side pieces (walls or gates) are shown. A shown piece closes
// its side; a hidden one opens it toward the neighbouring block.
#include <vector>

#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace gatefall {

class Bloques : public engine::Component {
public:
    // Side pieces in the order +Z, +X, -Z, -X (the bits of a side mask, lowest first).
    std::vector<engine::Ref<engine::GameObject>> puertas;
    // The object of the block's area spawner; only named by ModificarSpawn's line.
    engine::Ref<engine::GameObject> spawn;

    // Bit k of `numero` set: a block lies beyond side k, which is opened.
    void Inicializar(int numero);
    // A development line "i_j" naming the block's cell, when the block has a spawner.
    void ModificarSpawn(int i, int j);

private:
    GF_REFLECTED;
};

}  // namespace gatefall
