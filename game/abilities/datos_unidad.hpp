#pragma once
// The attack data of one attack of any unit. The attacking collider's object is named
// after `nombre`; whoever it touches looks the record up by that name.
#include <string>

#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace gatefall {

class DatosUnidad : public engine::Component {
public:
    std::string nombre;
    float damage = 0;
    float damageMax = 0;
    float multiplicador = 1;
    float probCrit = 0;
    float dmgCrit = 0;
    bool ControlDeMasas = false;
    engine::Ref<engine::GameObject> psDeAtaque;  // hit effect: designer data only
    std::string audioHit;                        // hit sound: designer data only

    // For animation events: switches ObjAtaque on.
    void ActiveObjetoAtaque();

private:
    GF_REFLECTED;
    engine::Ref<engine::GameObject> ObjAtaque;
};

}  // namespace gatefall
