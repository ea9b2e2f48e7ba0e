/*
 * Raises the warrior's estaAtacando on entering an attack state and clears it on leaving;
 * ControlPersonaje::onFixedUpdate skips move while it is set.
 */
#include "game/player/atack_behaviour.hpp"

#include "game/player/control_personaje.hpp"

namespace gatefall {

void AtackBehaviour::onStateEnter(engine::Animator&) {
    if (ControlPersonaje* p = ControlPersonaje::Instance.get()) p->estaAtacando = true;
}

void AtackBehaviour::onStateExit(engine::Animator&) {
    if (ControlPersonaje* p = ControlPersonaje::Instance.get()) p->estaAtacando = false;
}

}  // namespace gatefall

GF_REGISTER_STATE_BEHAVIOUR(gatefall::AtackBehaviour, "AtackBehaviour");
