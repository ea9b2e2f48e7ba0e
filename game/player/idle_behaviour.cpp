#include "game/player/idle_behaviour.hpp"

#include "game/events/narration.hpp"
#include "game/player/combo_manager.hpp"
#include "game/player/control_personaje.hpp"
#include "game/sound/controlador_sonido.hpp"

namespace gatefall {

void IdleBehaviour::onStateEnter(engine::Animator&) {
    if (ComboManager* combo = ComboManager::instance.get()) {
        combo->canReciveInput = true;
        combo->inputRecive = false;
    }
    // Back in idle the warrior walks and turns again, whatever the last hit left set.
    if (ControlPersonaje* p = ControlPersonaje::Instance.get()) {
        p->estaAtacando = false;
        p->noRotar = false;
    }
}

void IdleBehaviour::onStateUpdate(engine::Animator& animator) {
    ComboManager* combo = ComboManager::instance.get();
    if (!combo || !combo->inputRecive) return;
    animator.setTrigger("Atack1");
    combo->inputRecive = false;
    // Opens the latch again at once, so a press during the first hit carries on to the
    // second.
    combo->canReciveInput = !combo->canReciveInput;
    Raise(animator.world(), events::ComboHit{1});
    if (ControladorSonido* sonido = ControladorSonido::Instance.get())
        sonido->SonarEspadazo(1, animator.transform().position());
}

}  // namespace gatefall

GF_REGISTER_STATE_BEHAVIOUR(gatefall::IdleBehaviour, "IdleBehaviour");
