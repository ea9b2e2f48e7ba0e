#pragma once
// The enemy pool of a level. It also remembers every enemy it ever created, which the
// wave spawners walk to count the living.
#include <memory>
#include <vector>

#include "engine/scene/object.hpp"
#include "engine/core/object_pool.hpp"
#include "engine/scene/world_local.hpp"
#include "game/abilities/pool_por_tipo.hpp"

namespace gatefall {

class AutodesTruccion;

class InstanciarPoolEnemies : public engine::Component {
public:
    static engine::Single<InstanciarPoolEnemies> Instance;

    std::vector<engine::Ref<AutodesTruccion>> obj;
    std::vector<std::unique_ptr<PoolPorTipo::Pool>> objPool;
    std::vector<engine::Ref<AutodesTruccion>> listEnemy;
    int tipoSelect = 0;

    void OnEnableObj(int tipoObj, engine::Vec3 position, engine::Quat rotation);
    void DesactivarObjPool(AutodesTruccion& o);
    void IniciarObjPool();

    void onCreate() override;
    void onStart() override;
};

}  // namespace gatefall
