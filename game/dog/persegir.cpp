/*
 * Moves the dog after its target in two rhythms. Once a frame segir decides from the distance
 * whether to run, and Rotar turns the dog a little. The physics step then reads walk and advances
 * along the dog's current forward, not straight at the target, so it runs in a curve while still
 * turning. Turning and moving both go through the rigid body rgb when there is one, and through
 * the transform otherwise.
 */
#include "game/dog/persegir.hpp"

#include <algorithm>
#include <cmath>

#include "engine/animation/animator.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/world.hpp"
#include "game/player/control_personaje.hpp"

namespace gatefall {

namespace {

engine::Quat slerp(engine::Quat a, engine::Quat b, float t) {
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (dot < 0) {  // the shorter way round
        b = {-b.x, -b.y, -b.z, -b.w};
        dot = -dot;
    }
    float wa = 1 - t;
    float wb = t;
    // Nearly equal orientations keep the plain linear weights, because sin(theta) close to 0 would
    // make the divisions unstable; the final normalisation corrects the length.
    if (dot < 0.9995f) {
        const float theta = std::acos(std::min(dot, 1.0f));
        const float s = std::sin(theta);
        wa = std::sin((1 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return engine::Quat{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w}
        .normalized();
}

// At most `grados` of the remaining turn from `desde` to `hacia`, along the shortest arc.
engine::Quat girarHacia(engine::Quat desde, engine::Quat hacia, float grados) {
    const float resto = engine::angleBetween(desde, hacia);
    if (resto <= grados || resto == 0) return hacia;
    // With 90 degrees left and a step of 2, t is 2/90, so the whole turn takes about 45 calls. The
    // test for 0 above keeps a negative step from dividing by zero.
    return slerp(desde, hacia, std::clamp(grados / resto, 0.0f, 1.0f));
}

}  // namespace

void Persegir::onStart() {
    if (ControlPersonaje* w = ControlPersonaje::Instance.get()) target = &w->gameObject();
    animator = getComponent<engine::Animator>();
}

void Persegir::onUpdate() {
    segir();
    Rotar();
}

// The limit counts as far: at distanciaIdle 2, a target exactly 2 away keeps the dog running.
// Height is part of this distance.
void Persegir::segir() {
    // With nothing to follow (a level without a warrior) the dog waits where it is.
    const bool corre = target && engine::distance(transform().position(), target->transform().position()) >= distanciaIdle;
    if (animator) animator->setBool(variableWalk, corre);
    walk = corre;
}

void Persegir::Rotar() {
    if (!target) return;
    engine::Vec3 dir = target->transform().position() - transform().position();
    dir.y = 0;
    // Straight above or below: no horizontal direction to face, so the facing stays.
    if (dir.sqrLength() == 0) return;
    const engine::Quat nueva = girarHacia(transform().rotation(), engine::Quat::lookRotation(dir), velRotacion);
    if (rgb) rgb->moveRotation(nueva);
    else transform().setRotation(nueva);
}

void Persegir::onFixedUpdate() {
    if (!walk) return;
    // At 3 units per second and a physics step of 0.02 s this is 0.06 units.
    const engine::Vec3 paso = transform().forward() * velRum * world().time().fixedDeltaTime;
    if (rgb) rgb->movePosition(rgb->position() + paso);
    else transform().translate(paso);
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::Persegir, "Persegir") {
    using P = gatefall::Persegir;
    t.field("target", &P::target).field("rgb", &P::rgb).field("distanciaIdle", &P::distanciaIdle);
    t.field("velRum", &P::velRum).field("velRotacion", &P::velRotacion).field("variableWalk", &P::variableWalk);
    t.field("animator", &P::animator).field("walk", &P::walk);
    t.op("segir", &P::segir).op("Rotar", &P::Rotar);
}
