#pragma once
// One entry per thing entering, for trigger volumes that act on whatever walks in. A
// unit is often several colliders on one body (the warrior's trigger volume, its solid
// child, its weapons) and should count as one entry, however they come in.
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

    // Counts the colliders of each owner inside the volume: true when `collider` is the
    // first of its owner in it. Colliders of different sizes walk in a step or two
    // apart, and a weapon swung inside comes and goes; neither is a new entry.
    bool Entra(engine::Collider& collider);
    void Sale(engine::Collider& collider);

    // The volume is off: it hears no leaves, and whatever is inside enters afresh when it
    // is back on.
    void Olvidar() {
        vistos_.clear();
        dentro_.clear();
    }

private:
    struct Dentro {
        engine::Ref<engine::GameObject> duenio;
        int colliders = 0;
    };
    std::vector<Dentro> dentro_;
    double paso_ = -1;
    std::vector<engine::Ref<engine::GameObject>> vistos_;
};

}  // namespace gatefall
