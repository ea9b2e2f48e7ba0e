#pragma once
// A boss's health phases. Its health bar calls PowerUp1 and PowerUp2 as health falls
// past its two thresholds; each phase makes the boss attack more often and turn faster,
// and unlocks one more of the abilities held back at full health.
#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace gatefall {

class LogicaEnemigo;

class JugabilidadPorVida : public engine::Component {
public:
    float rotacion = 0;
    float cooldownAtack = 0;
    engine::Ref<LogicaEnemigo> logicaEnemigo;
    bool mostrarHabilidadPorVida = false;
    int restarAtack = -2;

    void PowerUp1();
    void PowerUp2();
    // How many abilities may be drawn out of `numHabilidades`.
    int OcultarHabilidadesPorVida(int numHabilidades) const;

    int fasesActivadas = 0;  // phases fired so far (not saved, not designer data)

private:
    void Fase();
};

}  // namespace gatefall
