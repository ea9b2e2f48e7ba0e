#pragma once
// The companion dog's legs: it runs after one target (the warrior, or the enemy chosen
// by BuscadorDeEnemigos), stops when close enough and keeps turning to face it.
#include <string>

#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace engine {
class Animator;
class Rigidbody;
}  // namespace engine

namespace gatefall {

class Persegir : public engine::Component {
public:
    engine::Ref<engine::GameObject> target;  // the warrior at start, then the search's choice
    engine::Ref<engine::Rigidbody> rgb;
    float distanciaIdle = 2;  // stands when closer than this
    float velRum = 3;         // units per second
    float velRotacion = 2;    // degrees per frame, not scaled by time
    std::string variableWalk;
    engine::Ref<engine::Animator> animator;  // the one on the dog's own object, found at start
    bool walk = false;

    // Run or stand, by the distance to the target. Every frame.
    void segir();
    // Turn toward the target's horizontal direction by at most velRotacion. Every frame.
    void Rotar();

    void onStart() override;
    void onUpdate() override;
    void onFixedUpdate() override;
};

}  // namespace gatefall
