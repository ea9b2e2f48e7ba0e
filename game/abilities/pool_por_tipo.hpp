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
    // Where the request being served wants its object. The pool's handlers read it, so an
    // object is in place before it is switched on: what it does on activation (a spawner
    // on it firing, an enemy's reset) happens where it was asked for.
    struct Destino {
        engine::Vec3 posicion;
        engine::Quat rotacion;
    };

    class Pool : public engine::ObjectPool<engine::Ref<AutodesTruccion>> {
    public:
        Pool(std::shared_ptr<Destino> destino, CreateFn create, ActionFn onGet, ActionFn onRelease,
             ActionFn onDestroy)
            : ObjectPool(std::move(create), std::move(onGet), std::move(onRelease), std::move(onDestroy),
                         kCollectionCheck, kDefaultCapacity, kMaxSize),
              destino(std::move(destino)) {}
        const std::shared_ptr<Destino> destino;
    };

    static constexpr bool kCollectionCheck = true;
    static constexpr int kDefaultCapacity = 10;
    static constexpr int kMaxSize = 25;

    // A pool with the shared configuration: get places the object at the request's pose,
    // as a root of the scene, then switches it on; release switches it off; destroy
    // removes it. `crear` makes a new object at the pose it is given.
    static std::unique_ptr<Pool> Nuevo(engine::World& world,
                                       std::function<engine::Ref<AutodesTruccion>(const Destino&)> crear);

    // The create handler: a copy of `plantilla` at `destino`, told its kind and how to give
    // itself back.
    static AutodesTruccion* Copiar(engine::Component& duenio, const engine::Ref<AutodesTruccion>& plantilla, int tipo,
                                   const Destino& destino, std::function<void(AutodesTruccion&)> devolver);

    // Takes an object of `tipo` out of its pool, placed at the pose and switched on.
    static AutodesTruccion* Sacar(std::vector<std::unique_ptr<Pool>>& pools, int tipo, engine::Vec3 position,
                                  engine::Quat rotation);
    static void Devolver(std::vector<std::unique_ptr<Pool>>& pools, AutodesTruccion& o);
};

}  // namespace gatefall
