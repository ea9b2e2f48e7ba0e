/*
 * Reduces trigger entries to one per owner and physics step by remembering the owners already seen
 * at the current step's time.
 */
#include "game/abilities/entrada_por_cuerpo.hpp"

#include "engine/physics/physics.hpp"

namespace gatefall {

engine::GameObject& EntradaPorCuerpo::Duenio(engine::Collider& collider) {
    engine::Rigidbody* cuerpo = collider.attachedRigidbody();
    return cuerpo ? cuerpo->gameObject() : collider.gameObject();
}

bool EntradaPorCuerpo::Primera(engine::Collider& collider, double paso) {
    // Exact comparison works because colliders entering in one step pass the same time.
    if (paso != paso_) {
        paso_ = paso;
        vistos_.clear();
    }
    engine::GameObject* duenio = &Duenio(collider);
    for (const auto& v : vistos_)
        if (v.get() == duenio) return false;
    vistos_.emplace_back(duenio);
    return true;
}

}  // namespace gatefall
