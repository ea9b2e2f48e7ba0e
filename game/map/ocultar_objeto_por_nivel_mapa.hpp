#pragma once
// Hides its object, once when its scene is set up, on one level of the scene (the
// selected level equals nivelAOcultar), or with invertir on every other level.
#include "engine/scene/object.hpp"

namespace gatefall {

class OcultarObjetoPorNivelMapa : public engine::Component {
public:
    bool invertir = false;
    int nivelAOcultar = 0;

    void onStart() override;
};

}  // namespace gatefall
