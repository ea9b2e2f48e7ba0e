#pragma once
// One entry per thing entering, for trigger volumes that act on whatever walks in. A
// unit is often several colliders on one body (the warrior's trigger volume and its solid
// child); they all enter in the same physics step, and should count as one entry.
#include <vector>

#include "engine/scene/object.hpp"

namespace engine {
class Collider;
}

namespace gatefall {

class EntradaPorCuerpo {
public:
    // The object a collider belongs to as a unit: the object of the body it moves with,
    // or its own object when it has no body.
    static engine::GameObject& Duenio(engine::Collider& collider);

    // True for the first collider of its owner to enter during the physics step at game
    // time `paso`; false for the owner's other colliders in that step.
    bool Primera(engine::Collider& collider, double paso);

    void Olvidar() { vistos_.clear(); }

private:
    double paso_ = -1;
    std::vector<engine::Ref<engine::GameObject>> vistos_;
};

}  // namespace gatefall
