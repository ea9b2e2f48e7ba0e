#pragma once
// Sits on an effect object and, each time that object is switched on, takes an effect
// from the effect pool at the warrior's position.
#include "engine/scene/object.hpp"

namespace gatefall {

class SpawnMultiple : public engine::Component {
public:
    int tipoObj = 0;
    int cont = 0;  // designer data only

    void onEnable() override;
};

}  // namespace gatefall
