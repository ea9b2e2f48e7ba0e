#include "game/abilities/velocidad_obj.hpp"

#include <algorithm>

#include "engine/physics/physics.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/world.hpp"
#include "game/abilities/autodes_truccion.hpp"
#include "game/abilities/entrada_por_cuerpo.hpp"
#include "game/abilities/instanciar_obj_pool.hpp"
#include "game/events/narration.hpp"

namespace gatefall {

void VelocidadObj::onEnable() {
    toco_ = false;
    golpeo_ = false;
}

// Both moves start from the same position: with moveY set it is the move that counts.
void VelocidadObj::onFixedUpdate() {
    if (!rgb) return;
    const float paso = velocidad * world().time().fixedDeltaTime;
    const engine::Vec3 desde = rgb->position();
    if (moveZ) rgb->movePosition(desde + transform().forward() * paso);
    if (moveY) rgb->movePosition(desde + transform().up() * paso);
}

void VelocidadObj::onTriggerEnter(engine::Collider& other) {
    if (std::find(capasIgnoradas.begin(), capasIgnoradas.end(), other.layer()) != capasIgnoradas.end()) return;
    toco_ = true;
    if (!onColliderDestruccion) return;
    golpeo_ = true;
    Raise(world(), events::Shot{gameObject().name(), EntradaPorCuerpo::Duenio(other).name()});
    // The impact effect stands level whatever the projectile's heading.
    if (usarPS)
        if (InstanciarObjPool* pool = InstanciarObjPool::Instance.get())
            pool->OnEnableObj(tipoObj, transform().position(), engine::Quat::identity());
    if (autodesTruccion) autodesTruccion->DesactivarObj();
}

// A projectile that ends without having touched anything has missed; one that passed
// through things has already been felt by whatever it touched.
void VelocidadObj::onDisable() {
    if (!toco_ && !gameObject().destroying()) Raise(world(), events::Shot{gameObject().name()});
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::VelocidadObj, "VelocidadObj") {
    using V = gatefall::VelocidadObj;
    t.field("rgb", &V::rgb).field("velocidad", &V::velocidad).field("moveZ", &V::moveZ).field("moveY", &V::moveY);
    t.field("onColliderDestruccion", &V::onColliderDestruccion).field("autodesTruccion", &V::autodesTruccion);
    t.field("usarPS", &V::usarPS).field("tipoObj", &V::tipoObj).field("capasIgnoradas", &V::capasIgnoradas);
}
