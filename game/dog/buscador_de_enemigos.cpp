/*
 * Searches once a second for the nearest collider on enemyLayer and hands its object to Persegir
 * as the target, falling back to the warrior. The search is a named call that schedules itself
 * again, and buscando_ marks it as pending so that a second chain cannot start beside it. The
 * chain ends when a turn finds the object inactive, and onEnable then starts a new one.
 */
#include "game/dog/buscador_de_enemigos.hpp"

#include <cstdint>
#include <vector>

#include "engine/physics/physics.hpp"
#include "engine/scene/world.hpp"
#include "game/dog/persegir.hpp"
#include "game/events/narration.hpp"
#include "game/player/control_personaje.hpp"

namespace gatefall {

namespace {
constexpr float kPausaBusqueda = 1;  // seconds between two searches
constexpr const char* kSiguiente = "SiguienteBusqueda";
}  // namespace

void BuscadorDeEnemigos::onStart() {
    // An onEnable that runs before this finds the flag false and leaves the first start to
    // onStart.
    iniciado_ = true;
    DetectAndDamageEnemies();
}

void BuscadorDeEnemigos::onEnable() {
    // A search that ended because the dog's object was switched off starts again when it
    // comes back; one that survived the switch-off keeps its rhythm.
    if (iniciado_ && !buscando_) DetectAndDamageEnemies();
}

void BuscadorDeEnemigos::DetectAndDamageEnemies() {
    if (buscando_) return;
    buscando_ = true;
    invoke(kSiguiente, kPausaBusqueda);
}

void BuscadorDeEnemigos::SiguienteBusqueda() {
    if (!gameObject().activeInHierarchy()) {
        // Without this reset, onEnable would take the ended chain for a running one and the dog
        // would never search again.
        buscando_ = false;
        return;
    }
    BuscarEnemigos();
    invoke(kSiguiente, kPausaBusqueda);
}

void BuscadorDeEnemigos::BuscarEnemigos() {
    const engine::Vec3 centro = transform().position();
    std::vector<engine::Collider*> cerca = world().system<engine::PhysicsWorld>().overlapSphere(
        centro, detectionRadius, static_cast<std::uint32_t>(enemyLayer));
    engine::GameObject* mejor = nullptr;
    // The sphere finds colliders by their shape, but the distance is to the object's position:
    // with radius 5, one overlapping the sphere but centred 6 away is skipped.
    float mejorDistancia = detectionRadius;
    for (engine::Collider* c : cerca) {
        const float d = engine::distance(centro, c->gameObject().transform().position());
        if (d <= mejorDistancia) {  // an equal distance goes to the later collider
            mejor = &c->gameObject();
            mejorDistancia = d;
        }
    }
    engine::GameObject* guerrero = nullptr;
    if (ControlPersonaje* w = ControlPersonaje::Instance.get()) guerrero = &w->gameObject();
    engine::GameObject* elegido = mejor ? mejor : guerrero;

    Persegir* p = persegir.get();
    // An unchanged choice stops here, so the events below are raised on a change of target and not
    // every second.
    if (!p || p->target.get() == elegido) return;
    p->target = elegido;
    if (!elegido) return;
    if (elegido == guerrero) Raise(world(), events::DogState{gameObject().name(), events::DogState::Kind::FollowsWarrior});
    else Raise(world(), events::DogTargets{gameObject().name(), elegido->name()});
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::BuscadorDeEnemigos, "BuscadorDeEnemigos") {
    using B = gatefall::BuscadorDeEnemigos;
    t.field("persegir", &B::persegir).field("tag_Enemigo", &B::tag_Enemigo);
    t.field("detectionRadius", &B::detectionRadius).field("enemyLayer", &B::enemyLayer);
    t.op("DetectAndDamageEnemies", &B::DetectAndDamageEnemies).op("BuscarEnemigos", &B::BuscarEnemigos);
    t.op("SiguienteBusqueda", &B::SiguienteBusqueda);
}
