/*
 * On start, places up to three block templates in a row, each one size further along negative Z;
 * an unset template leaves its place empty without shifting the others.
 */
#include "game/map/generador_de_mapa.hpp"

#include "engine/scene/world.hpp"
#include "game/map/bloques.hpp"

namespace gatefall {

void GeneradorDeMapa::onStart() {
    SpawnearBloqueInicial(bloqueInicial.get(), 0);
    SpawnearBloqueInicial(bloqueNormal.get(), 1);
    SpawnearBloqueInicial(bloqueFinal.get(), 2);
}

void GeneradorDeMapa::SpawnearBloqueInicial(Bloques* bloque, int posicion) {
    if (!bloque) return;
    // With size 10, positions 0, 1 and 2 give z = 0, -10 and -20.
    world().instantiate(bloque->gameObject(), engine::Vec3{0, 0, -size * static_cast<float>(posicion)},
                        engine::Quat::identity());
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::GeneradorDeMapa, "GeneradorDeMapa") {
    using G = gatefall::GeneradorDeMapa;
    t.field("size", &G::size).field("bloqueInicial", &G::bloqueInicial);
    t.field("bloqueNormal", &G::bloqueNormal).field("bloqueFinal", &G::bloqueFinal);
}
