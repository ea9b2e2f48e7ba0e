/*
 * Lets one attack press through at a time: accepting it shuts canReciveInput and raises
 * inputRecive, which nothing in this class lowers again. The keyboard is polled only when
 * reciveTecladoInput is set; AtaqueBasico can also be called directly.
 */
#include "game/player/combo_manager.hpp"

#include "engine/scene/reflection.hpp"
#include "engine/scene/world.hpp"
#include "game/player/control_personaje.hpp"

namespace gatefall {

engine::Single<ComboManager> ComboManager::instance;

void ComboManager::onCreate() { instance = this; }

void ComboManager::onUpdate() {
    if (reciveTecladoInput) Attack();
}

void ComboManager::AtaqueBasico() {
    if (!canReciveInput) return;  // the press is lost
    canReciveInput = false;
    inputRecive = true;
}

void ComboManager::Attack() {
    if (world().input().buttonDown("Fire1")) AtaqueBasico();
}

// Flips the gate rather than opening it, so two calls in a row cancel out.
void ComboManager::InputManager() { canReciveInput = !canReciveInput; }

void ComboManager::StadoAtaque(bool stado) {
    if (ControlPersonaje* p = ControlPersonaje::Instance.get()) p->estaAtacando = stado;
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::ComboManager, "ComboManager") {
    using C = gatefall::ComboManager;
    t.field("reciveTecladoInput", &C::reciveTecladoInput);
    t.op("AtaqueBasico", &C::AtaqueBasico).op("Attack", &C::Attack).op("InputManager", &C::InputManager);
    t.op("StadoAtaque", &C::StadoAtaque);
}
