#include "game/player/transcicion_one_behaviour.hpp"

#include "game/events/narration.hpp"
#include "game/player/combo_manager.hpp"
#include "game/player/control_personaje.hpp"
#include "game/sound/controlador_sonido.hpp"

namespace gatefall {

void TranscicionOneBehaviour::onStateEnter(engine::Animator&) {
    // The press may have been latched during the hit before; it is kept.
    if (ComboManager* combo = ComboManager::instance.get()) combo->canReciveInput = true;
    if (ControlPersonaje* p = ControlPersonaje::Instance.get()) p->estaAtacando = true;
}

void TranscicionOneBehaviour::onStateUpdate(engine::Animator& animator) {
    ComboManager* combo = ComboManager::instance.get();
    if (!combo || !combo->inputRecive) return;
    animator.setTrigger(trigger_);
    // After a press made during the hit before this closes the latch until the next
    // window; after a press made in this window it leaves it open.
    combo->canReciveInput = !combo->canReciveInput;
    combo->inputRecive = false;
    Raise(animator.world(), events::ComboHit{golpe_});
    if (ControladorSonido* sonido = ControladorSonido::Instance.get())
        sonido->SonarEspadazo(golpe_, animator.transform().position());
}

void TranscicionOneBehaviour::onStateExit(engine::Animator&) {
    if (ControlPersonaje* p = ControlPersonaje::Instance.get()) p->estaAtacando = false;
}

}  // namespace gatefall

GF_REGISTER_STATE_BEHAVIOUR(gatefall::TranscicionOneBehaviour, "TranscicionOneBehaviour");
