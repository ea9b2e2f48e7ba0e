#pragma once
// A boss's health phases. Its health bar calls PowerUp1 and PowerUp2 as health falls.
// What a phase does to the boss (faster attacks and turns, unlocked abilities) arrives
// with the enemies; until then the phases only count.
#include "engine/scene/object.hpp"

namespace gatefall {

class JugabilidadPorVida : public engine::Component {
public:
    float rotacion = 0;
    float cooldownAtack = 0;
    bool mostrarHabilidadPorVida = false;
    int restarAtack = -2;

    void PowerUp1();
    void PowerUp2();
    int fasesActivadas = 0;  // phases fired so far (not saved, not designer data)
};

}  // namespace gatefall
