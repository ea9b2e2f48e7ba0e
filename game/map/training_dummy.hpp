#pragma once
// The test arena's training dummy: every few seconds it switches on an enemy attack
// object around itself, so the warrior's damage intake, rescue, death and revival can
// be played; it reports the warrior's hits on it as an enemy would feel them.
#include <string>

#include "engine/scene/object.hpp"
#include "engine/core/routine.hpp"

namespace gatefall {

class TrainingDummy : public engine::Component {
public:
    engine::Ref<engine::GameObject> ataque;  // tagged "atackEnemy", named after its record
    std::string armaPlayer = "armaPlayer";   // the tag of the warrior's attack objects
    float retrasoInicial = 2;
    float intervalo = 3;
    float duracionGolpe = 0.2f;

    void onEnable() override;
    void onTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine Golpear();
};

}  // namespace gatefall
