/*
 * Calls terminoDash when the dash state is left, which replaces the dash velocity and clears
 * estaAtacando.
 */
#include "game/player/dash_behaviour.hpp"

#include "game/player/control_personaje.hpp"

namespace gatefall {

void DashBehaviour::onStateExit(engine::Animator&) {
    if (ControlPersonaje* p = ControlPersonaje::Instance.get()) p->terminoDash();
}

}  // namespace gatefall

GF_REGISTER_STATE_BEHAVIOUR(gatefall::DashBehaviour, "DashBehaviour");
