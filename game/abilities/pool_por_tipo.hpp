#pragma once
// What the effect pool and the enemy pool share: one engine pool per template, all
// configured alike, and the copy made when a kind has no object waiting.
#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/object.hpp"
#include "engine/core/object_pool.hpp"

namespace gatefall {

class AutodesTruccion;

class PoolPorTipo {
public:
    using Pool = engine::ObjectPool<engine::Ref<AutodesTruccion>>;
    static constexpr bool kCollectionCheck = true;
    static constexpr int kDefaultCapacity = 10;
    static constexpr int kMaxSize = 25;

    // A pool with the shared configuration: get switches the object on, release switches
    // it off, destroy removes it.
    static std::unique_ptr<Pool> Nuevo(engine::World& world, std::function<engine::Ref<AutodesTruccion>()> crear);

    // The create handler: a copy of `plantilla` at the pool object's pose, told its kind and
    // how to give itself back.
    static AutodesTruccion* Copiar(engine::Component& duenio, const engine::Ref<AutodesTruccion>& plantilla, int tipo,
                                   std::function<void(AutodesTruccion&)> devolver);

    // Takes an object of `tipo` out of its pool (switching it on) and places it.
    static AutodesTruccion* Sacar(std::vector<std::unique_ptr<Pool>>& pools, int tipo, engine::Vec3 position,
                                  engine::Quat rotation);
    static void Devolver(std::vector<std::unique_ptr<Pool>>& pools, AutodesTruccion& o);
};

}  // namespace gatefall
