#pragma once
// A trigger volume under the level that puts whatever falls into it back in play: above
// the gate set, or at the first listed point close enough to it.
#include <vector>

#include "engine/scene/object.hpp"
#include "game/abilities/entrada_por_cuerpo.hpp"

namespace gatefall {

class ReposicionarTrigger : public engine::Component {
public:
    bool positionCristal = false;
    std::vector<engine::Vec3> posisiones;
    float distncia = 25;

    void onTriggerEnter(engine::Collider& other) override;
    void onDisable() override { entradas_.Olvidar(); }

private:
    void Reponer(engine::GameObject& objeto, engine::Vec3 punto);
    EntradaPorCuerpo entradas_;
};

}  // namespace gatefall
