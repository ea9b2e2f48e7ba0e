#include "game/map/bloques.hpp"

#include <string>

#include "engine/core/log.hpp"

namespace gatefall {

void Bloques::Inicializar(int numero) {
    // A template with fewer than four pieces (or an empty slot) leaves that side as it is.
    for (int k = 0; k < 4 && k < static_cast<int>(puertas.size()); ++k) {
        engine::GameObject* pieza = puertas[static_cast<std::size_t>(k)].get();
        if (!pieza) continue;
        pieza->setActive((numero / (1 << k)) % 2 != 1);
    }
}

void Bloques::ModificarSpawn(int i, int j) {
    if (spawn) engine::log::info(std::to_string(i) + "_" + std::to_string(j));
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::Bloques, "Bloques") {
    using B = gatefall::Bloques;
    t.field("puertas", &B::puertas).field("spawn", &B::spawn);
    t.op("Inicializar", &B::Inicializar);
}
