#pragma once
// The effect pool of a level: one pool per template, objects handed out by kind number.
// Kinds 6, 7 and 8 are the floating texts of critical hits on enemies, coin rewards and
// critical hits on the warrior or the dog.
#include <memory>
#include <vector>

#include "engine/scene/object.hpp"
#include "engine/core/object_pool.hpp"
#include "engine/scene/world_local.hpp"
#include "game/abilities/pool_por_tipo.hpp"

namespace gatefall {

class AutodesTruccion;

class InstanciarObjPool : public engine::Component {
public:
    static engine::Single<InstanciarObjPool> Instance;

    std::vector<engine::Ref<AutodesTruccion>> obj;
    std::vector<std::unique_ptr<PoolPorTipo::Pool>> objPool;
    int tipoSelect = 0;

    void OnEnableObj(int tipoObj, engine::Vec3 position, engine::Quat rotation);
    AutodesTruccion* OnEnableObjReturn(int tipoObj, engine::Vec3 position, engine::Quat rotation);
    void DesactivarObjPool(AutodesTruccion& o);
    void IniciarObjPool();

    void onCreate() override;
    void onStart() override;
};

}  // namespace gatefall
