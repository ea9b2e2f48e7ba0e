/*
 * Fires the trigger at once if the animator is already live when the object appears, or else
 * leaves one attempt to onUpdate.
 */
#include "game/interface/enable_anim.hpp"

#include "engine/animation/animator.hpp"

namespace gatefall {

void EnableAnim::Disparar() {
    // Cleared before the animator is checked, so a delayed trigger is tried once and not again
    // every frame.
    pendiente = false;
    if (engine::Animator* a = animator.get(); a && a->isActiveAndEnabled()) a->setTrigger(animTrigger);
}

void EnableAnim::onEnable() {
    engine::Animator* a = animator.get();
    if (!a) return;
    if (a->isActiveAndEnabled()) Disparar();
    else pendiente = true;
}

void EnableAnim::onUpdate() {
    if (pendiente) Disparar();
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::EnableAnim, "EnableAnim") {
    t.field("animTrigger", &gatefall::EnableAnim::animTrigger).field("animator", &gatefall::EnableAnim::animator);
}
