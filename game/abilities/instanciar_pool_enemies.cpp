/*
 * Pools enemies by kind and keeps in listEnemy a reference to each copy made. OnEnableObj stores
 * the kind, then Sacar takes a waiting enemy or has the create handler copy that kind's template.
 * The callback given to the copy leads back to DesactivarObjPool.
 */
#include "game/abilities/instanciar_pool_enemies.hpp"

#include "engine/scene/reflection.hpp"
#include "game/abilities/autodes_truccion.hpp"

namespace gatefall {

engine::Single<InstanciarPoolEnemies> InstanciarPoolEnemies::Instance;

void InstanciarPoolEnemies::onCreate() {
    if (!Instance) Instance = this;
}

void InstanciarPoolEnemies::onStart() {
    // An earlier request may have built the pools already; building again would drop them and
    // empty listEnemy.
    if (objPool.empty()) IniciarObjPool();
}

void InstanciarPoolEnemies::IniciarObjPool() {
    listEnemy.clear();
    objPool.clear();
    for (std::size_t i = 0; i < obj.size(); ++i)
        objPool.push_back(PoolPorTipo::Nuevo(world(), [this](const PoolPorTipo::Destino& destino) {
            AutodesTruccion* copia = PoolPorTipo::Copiar(
                *this, obj[static_cast<std::size_t>(tipoSelect)], tipoSelect, destino,
                [self = engine::Ref<InstanciarPoolEnemies>(this)](AutodesTruccion& o) {
                    if (self) self->DesactivarObjPool(o);
                });
            // Listed on creation only, so a reused enemy is not entered twice and one given back
            // stays in the list.
            listEnemy.emplace_back(copia);
            return engine::Ref<AutodesTruccion>(copia);
        }));
}

void InstanciarPoolEnemies::OnEnableObj(int tipoObj, engine::Vec3 position, engine::Quat rotation) {
    if (objPool.size() != obj.size()) IniciarObjPool();
    tipoSelect = tipoObj;
    PoolPorTipo::Sacar(objPool, tipoObj, position, rotation);
}

void InstanciarPoolEnemies::DesactivarObjPool(AutodesTruccion& o) { PoolPorTipo::Devolver(objPool, o); }

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::InstanciarPoolEnemies, "InstanciarPoolEnemies") {
    t.field("obj", &gatefall::InstanciarPoolEnemies::obj);
}
