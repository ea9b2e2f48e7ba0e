#pragma once
// The simple level generator: three fixed blocks in a straight line toward -Z, start,
// normal and final, each as its template has it. The warrior is not moved.
#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace gatefall {

class Bloques;

class GeneradorDeMapa : public engine::Component {
public:
    float size = 0;
    engine::Ref<Bloques> bloqueInicial;
    engine::Ref<Bloques> bloqueNormal;
    engine::Ref<Bloques> bloqueFinal;

    // One copy of `bloque` at (0, 0, -size * posicion), unturned.
    void SpawnearBloqueInicial(Bloques* bloque, int posicion);

    void onStart() override;

private:
    GF_REFLECTED;
};

}  // namespace gatefall
