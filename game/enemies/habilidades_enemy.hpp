#pragma once
// The abilities of a strong enemy or a boss. When its controller starts an attack, one
// ability is picked (from those its health phases have unlocked), its warning marker goes
// up, and after per-ability delays its effect object switches on and its animation plays.
// The five arrays are parallel: index i describes ability i.
#include <string>
#include <vector>

#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace engine {
class Animator;
}

namespace gatefall {

class JugabilidadPorVida;
class LogicaEnemigo;

class HabilidadesEnemy : public engine::Component {
public:
    engine::Ref<engine::Animator> animator;
    engine::Ref<LogicaEnemigo> jefe;
    engine::Ref<JugabilidadPorVida> jugabilidadPorVida;
    std::vector<float> cooldownCarga;
    std::vector<float> cooldownPS;
    std::vector<std::string> nameTrigger;
    std::vector<engine::Ref<engine::GameObject>> decalPs;
    std::vector<engine::Ref<engine::GameObject>> habilidadPs;
    std::vector<engine::Vec3> positionAddPS;
    float duracionTerremoto = 0.2f;
    float decayTerremoto = 0.2f;
    float amplitudTerremoto = 1;
    int habilidad = 0;

    void logicaAbilidad();
    engine::Routine InstanciarParticula(engine::Ref<engine::GameObject> ps);
    engine::Routine ejecutarAbilidad();
    void TemblorCam();

    void onStart() override;

private:
    std::string NombreHabilidad(int h) const;
    const std::string& NombreJefe() const;
};

}  // namespace gatefall
