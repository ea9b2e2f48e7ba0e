/*
 * Turns a dog that lies waiting into a running companion in a single call, then announces that it
 * has joined.
 */
#include "game/dog/xoloitzcuintle.hpp"

#include "engine/animation/animator.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/world.hpp"
#include "game/dog/persegir.hpp"
#include "game/events/narration.hpp"

namespace gatefall {

namespace {
constexpr const char* kPoseHerido = "Erido";
}

void Xoloitzcuintle::MisionCompletaXolo() {
    // The collider has to be on once gravity acts, or the dog would sink through the ground. Parts
    // the dog lacks are skipped.
    if (auto* c = getComponent<engine::Collider>()) c->setEnabled(true);
    if (auto* b = getComponent<engine::Rigidbody>()) b->useGravity = true;
    if (auto* a = getComponent<engine::Animator>()) a->setBool(kPoseHerido, false);
    if (auto* p = getComponent<Persegir>()) p->setEnabled(true);
    Raise(world(), events::DogState{gameObject().name(), events::DogState::Kind::Joins});
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::Xoloitzcuintle, "Xoloitzcuintle") {
    t.op("MisionCompletaXolo", &gatefall::Xoloitzcuintle::MisionCompletaXolo);
}
