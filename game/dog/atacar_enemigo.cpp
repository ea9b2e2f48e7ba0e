/*
 * On each update, measures the distance to the target held by Persegir and starts a bite when it
 * is within reach and none is cooling down. A bite sets the animation trigger, raises atacando and
 * starts a routine that lowers it again after the cooldown. The end time is stored as well, so
 * that onEnable can resume a wait that was cut short.
 */
#include "game/dog/atacar_enemigo.hpp"

#include <algorithm>

#include "engine/animation/animator.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/world.hpp"
#include "game/dog/persegir.hpp"
#include "game/events/narration.hpp"
#include "game/player/control_personaje.hpp"

namespace gatefall {

namespace {
engine::GameObject* objetivo(const engine::Ref<Persegir>& p) { return p ? p->target.get() : nullptr; }
}  // namespace

// With a cooldown of 2 s begun at time 10, coming back at 11.5 waits 0.5 s more; coming back at 13
// gives -1, which max turns into 0.
void AtacarEnemigo::onEnable() {
    // Switching off ended the cooldown's routine; let what is left of it run out.
    if (atacando)
        startRoutine(AtackFinish(static_cast<float>(std::max(0.0, finCooldown_ - world().time().time))));
}

void AtacarEnemigo::onUpdate() {
    engine::GameObject* t = objetivo(persegir);
    // BuscadorDeEnemigos makes the warrior the target when no enemy is near, so without the tag
    // test the dog could bite him.
    if (!t || !t->compareTag(tagEnemigo)) return;
    const ControlPersonaje* guerrero = ControlPersonaje::Instance.get();
    if (guerrero && guerrero->estaDead) return;
    CompararDistancia();
}

void AtacarEnemigo::CompararDistancia() {
    engine::GameObject* t = objetivo(persegir);
    if (!t) return;
    if (engine::distance(transform().position(), t->transform().position()) <= distanciaAtack && !atacando)
        IniciarAtaque();
}

void AtacarEnemigo::IniciarAtaque() {
    if (animator) animator->setTrigger(trigger_AnimacionAtack);
    atacando = true;
    finCooldown_ = world().time().time + couldownAtack;
    startRoutine(AtackFinish(couldownAtack));
    if (engine::GameObject* t = objetivo(persegir)) Raise(world(), events::DogTargets{gameObject().name(), t->name(), true});
}

engine::Routine AtacarEnemigo::AtackFinish(float couldown) {
    co_await engine::waitSeconds(couldown);
    atacando = false;
}

void AtacarEnemigo::ImpulsoAdelante() {
    if (impulso != 0 && rgb) rgb->velocity = transform().forward() * impulso;
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::AtacarEnemigo, "AtacarEnemigo") {
    using A = gatefall::AtacarEnemigo;
    t.field("distanciaAtack", &A::distanciaAtack).field("couldownAtack", &A::couldownAtack);
    t.field("impulso", &A::impulso).field("animator", &A::animator);
    t.field("trigger_AnimacionAtack", &A::trigger_AnimacionAtack).field("tagEnemigo", &A::tagEnemigo);
    t.field("persegir", &A::persegir).field("rgb", &A::rgb).field("atacando", &A::atacando);
    t.op("CompararDistancia", &A::CompararDistancia).op("IniciarAtaque", &A::IniciarAtaque);
    t.op("ImpulsoAdelante", &A::ImpulsoAdelante);
}
