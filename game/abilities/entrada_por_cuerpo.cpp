/*
 * Reduces collider contacts to one entry per owner, in two independent ways. Primera remembers the
 * owners seen during one physics step. Entra and Sale keep a collider count per owner, so each
 * counted entry needs its matching leave.
 */
#include "game/abilities/entrada_por_cuerpo.hpp"

#include "engine/physics/physics.hpp"

namespace gatefall {

engine::GameObject& EntradaPorCuerpo::Duenio(engine::Collider& collider) {
    engine::Rigidbody* cuerpo = collider.attachedRigidbody();
    return cuerpo ? cuerpo->gameObject() : collider.gameObject();
}

bool EntradaPorCuerpo::Primera(engine::Collider& collider, double paso) {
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

bool EntradaPorCuerpo::Entra(engine::Collider& collider) {
    engine::GameObject* duenio = &Duenio(collider);
    // An owner removed while inside has taken its leaves with it.
    std::erase_if(dentro_, [](const Dentro& d) { return !d.duenio; });
    // Three colliders of one body count 1, 2, 3 and only the first returns true; once Sale has
    // brought the count to 0, the next one is an entry again.
    for (Dentro& d : dentro_)
        if (d.duenio.get() == duenio) return ++d.colliders == 1;
    dentro_.push_back({duenio, 1});
    return true;
}

void EntradaPorCuerpo::Sale(engine::Collider& collider) {
    engine::GameObject* duenio = &Duenio(collider);
    for (auto it = dentro_.begin(); it != dentro_.end(); ++it) {
        if (it->duenio.get() != duenio) continue;
        if (--it->colliders <= 0) dentro_.erase(it);
        return;
    }
}

}  // namespace gatefall
