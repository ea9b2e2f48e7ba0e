/*
 * Places one pooled effect at the warrior's position, with this object's own rotation, whenever
 * the component is enabled.
 */
#include "game/player/spawn_multiple.hpp"

#include "engine/scene/reflection.hpp"
#include "game/abilities/instanciar_obj_pool.hpp"
#include "game/player/control_personaje.hpp"

namespace gatefall {

void SpawnMultiple::onEnable() {
    ControlPersonaje* p = ControlPersonaje::Instance.get();
    InstanciarObjPool* pool = InstanciarObjPool::Instance.get();
    // Without a warrior or a pool nothing is spawned, and it is not tried again until the next
    // enable.
    if (!p || !pool) return;
    pool->OnEnableObj(tipoObj, p->transform().position(), transform().rotation());
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::SpawnMultiple, "SpawnMultiple") {
    t.field("tipoObj", &gatefall::SpawnMultiple::tipoObj).field("cont", &gatefall::SpawnMultiple::cont);
}
