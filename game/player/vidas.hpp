#pragma once
// The warrior's spare lives, mirrored from the saved game, and the revive and advert
// buttons that depend on them.
#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace gatefall {

class Vidas : public engine::Component {
public:
    void actualizarVidas();
    void sumarVidas(int vida);
    int NumeroDeVidas() const { return numeroDeVidas; }

    void onStart() override;

private:
    GF_REFLECTED;
    int numeroDeVidas = 3;
};

}  // namespace gatefall
