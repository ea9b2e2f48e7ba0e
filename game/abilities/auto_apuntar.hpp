#pragma once
// An aiming aid any unit may carry: it turns its carrier at once toward the nearest
// object on the candidate layers that carries the candidate tag.
#include <string>
#include <vector>

#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace gatefall {

class AutoApuntar : public engine::Component {
public:
    int enemyLayer = 0;  // a physics layer mask
    std::string enemyTag;
    float maxDistancia = 0;
    engine::Ref<engine::Rigidbody> rgb;

    void OnAutoApuntar();

private:
    std::vector<engine::Collider*> encontrados_;  // reused by every aim
};

}  // namespace gatefall
