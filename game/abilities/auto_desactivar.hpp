#pragma once
// Switches its object off a fixed time after each activation (warning markers, spent
// effects), or at once when asked (a trap that has fired).
#include "engine/scene/object.hpp"
#include "engine/core/routine.hpp"

namespace gatefall {

class AutoDesactivar : public engine::Component {
public:
    bool automatico = true;
    float timeDestruccion = 1;

    engine::Routine Desactivar();
    void DesactivarObj();

    void onEnable() override;
};

}  // namespace gatefall
