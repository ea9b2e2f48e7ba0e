#pragma once
// The warrior's three skills: an animator trigger each, guarded by the cooldown shown on
// its button. What a skill does in the world comes from the weapon's animation set.
#include <string>

#include "engine/scene/object.hpp"

namespace engine {
class Animator;
}

namespace gatefall {

class HabilidadesPlayer : public engine::Component {
public:
    engine::Ref<engine::Animator> animator;
    std::string triggerGiro;
    float cooldawnGiro = 0;
    std::string triggerSlashP;
    float cooldawnSlashP = 0;
    std::string triggerSol;
    float cooldawnSol = 0;

    void HabilidadGiro();
    void HabilidadSlashProyectil();
    void HabilidadAreaSol();
    void TemblorCam();

private:
    // The common start of a skill: false (and nothing done) while the warrior is dead.
    bool Iniciar(const std::string& trigger, const char* nombre, float cooldown);
};

}  // namespace gatefall
