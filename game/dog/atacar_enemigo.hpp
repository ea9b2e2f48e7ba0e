#pragma once
// The companion dog's bite. When the enemy it follows is within reach, the dog plays its
// bite; the bite clip switches on the dog's attack object "AtackPerro", and the enemy it
// touches works the damage out from the warrior's attack record of that name.
#include <string>

#include "engine/core/routine.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace engine {
class Animator;
class Rigidbody;
}  // namespace engine

namespace gatefall {

class Persegir;

class AtacarEnemigo : public engine::Component {
public:
    float distanciaAtack = 0;
    float couldownAtack = 0;  // seconds from the start of one bite to the next possible one
    float impulso = 0;        // lunge speed of a bite; 0 lunges not at all
    engine::Ref<engine::Animator> animator;
    std::string trigger_AnimacionAtack;
    std::string tagEnemigo;
    engine::Ref<Persegir> persegir;
    engine::Ref<engine::Rigidbody> rgb;
    bool atacando = false;  // a bite is under way or cooling down

    void CompararDistancia();
    void IniciarAtaque();
    engine::Routine AtackFinish(float couldownAtack);
    // Animation event of the bite clip: the lunge.
    void ImpulsoAdelante();

    void onUpdate() override;
    void onEnable() override;

private:
    // Game time at which the running cooldown ends. The cooldown belongs to the bite, not
    // to this component being on: a dog that dies mid-cooldown gets up able to bite.
    double finCooldown_ = 0;
};

}  // namespace gatefall
