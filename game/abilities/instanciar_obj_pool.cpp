/*
 * Hands out pooled objects by kind number, with one pool per template in obj. A request records
 * its kind in tipoSelect and takes from that pool; when nothing is waiting there, the create
 * handler copies the template. Each copy carries a callback that returns it through
 * DesactivarObjPool.
 */
#include "game/abilities/instanciar_obj_pool.hpp"

#include "engine/scene/reflection.hpp"
#include "game/abilities/autodes_truccion.hpp"

namespace gatefall {

engine::Single<InstanciarObjPool> InstanciarObjPool::Instance;

void InstanciarObjPool::onCreate() {
    if (!Instance) Instance = this;
}

void InstanciarObjPool::onStart() {
    if (objPool.empty()) IniciarObjPool();
}

void InstanciarObjPool::IniciarObjPool() {
    objPool.clear();
    for (std::size_t i = 0; i < obj.size(); ++i)
        objPool.push_back(PoolPorTipo::Nuevo(world(), [this](const PoolPorTipo::Destino& destino) {
            // The callback holds a Ref to this component and checks it, since a copy can be given
            // back after the component is gone.
            return engine::Ref<AutodesTruccion>(PoolPorTipo::Copiar(
                *this, obj[static_cast<std::size_t>(tipoSelect)], tipoSelect, destino,
                [self = engine::Ref<InstanciarObjPool>(this)](AutodesTruccion& o) {
                    if (self) self->DesactivarObjPool(o);
                }));
        }));
}

void InstanciarObjPool::OnEnableObj(int tipoObj, engine::Vec3 position, engine::Quat rotation) {
    OnEnableObjReturn(tipoObj, position, rotation);
}

AutodesTruccion* InstanciarObjPool::OnEnableObjReturn(int tipoObj, engine::Vec3 position, engine::Quat rotation) {
    // A request may come before this object's first frame (a spawner that fires when it is
    // switched on): build the pools then.
    if (objPool.size() != obj.size()) IniciarObjPool();
    // Must precede Sacar, as the create handler reads it: kind 7 with none waiting copies obj[7].
    tipoSelect = tipoObj;
    return PoolPorTipo::Sacar(objPool, tipoObj, position, rotation);
}

void InstanciarObjPool::DesactivarObjPool(AutodesTruccion& o) { PoolPorTipo::Devolver(objPool, o); }

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::InstanciarObjPool, "InstanciarObjPool") {
    t.field("obj", &gatefall::InstanciarObjPool::obj);
}
