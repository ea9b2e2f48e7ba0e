#pragma once
// Flies a pooled projectile straight along its own forward (or up) axis and, if told to,
// gives it back to its pool at the first touch, with an optional impact effect.
#include <vector>

#include "engine/scene/object.hpp"

namespace engine {
class Rigidbody;
}

namespace gatefall {

class AutodesTruccion;

class VelocidadObj : public engine::Component {
public:
    engine::Ref<engine::Rigidbody> rgb;
    float velocidad = 0;
    bool moveZ = true;
    bool moveY = false;
    bool onColliderDestruccion = false;
    engine::Ref<AutodesTruccion> autodesTruccion;
    bool usarPS = false;
    int tipoObj = 0;
    // Layers whose colliders this projectile flies through unnoticed (its own kind, trap
    // volumes): the engine has no table of layers that may touch, so each projectile
    // names its own.
    std::vector<int> capasIgnoradas;

    void onEnable() override;
    void onDisable() override;
    void onFixedUpdate() override;
    void onTriggerEnter(engine::Collider& other) override;

private:
    bool toco_ = false;    // touched anything since it was handed out
    bool golpeo_ = false;  // ended by a touch
};

}  // namespace gatefall
