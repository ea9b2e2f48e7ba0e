#pragma once
// Hides its object, once when its scene is set up, by the saved progress: from map
// nivelAOcultar on, or with invertir up to it (both bounds included).
#include "engine/scene/object.hpp"

namespace gatefall {

class OcultarObjetoPorMapaDesbloqueado : public engine::Component {
public:
    bool invertir = false;
    int nivelAOcultar = 0;

    void onStart() override;
};

}  // namespace gatefall
