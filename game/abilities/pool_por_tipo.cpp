/*
 * Builds and drives the per-kind pools. Sacar writes the wanted pose into the pool's shared
 * Destino and asks for an object; the create handler and the get handler both read that pose, so
 * new and reused objects end up in the same place. Copiar stamps each copy with its kind, and
 * Devolver uses that number to find the pool again.
 */
#include "game/abilities/pool_por_tipo.hpp"

#include <stdexcept>
#include <string>

#include "engine/core/log.hpp"
#include "engine/scene/world.hpp"
#include "game/abilities/autodes_truccion.hpp"

namespace gatefall {

std::unique_ptr<PoolPorTipo::Pool> PoolPorTipo::Nuevo(
    engine::World& world, std::function<engine::Ref<AutodesTruccion>(const Destino&)> crear) {
    // One Destino is shared by the pool and its handlers, so a pose written by Sacar is the one
    // they read; separate copies would freeze the initial pose.
    auto destino = std::make_shared<Destino>();
    return std::make_unique<Pool>(
        destino, [destino, crear = std::move(crear)] { return crear(*destino); },
        [destino](const engine::Ref<AutodesTruccion>& o) {
            if (!o) return;
            engine::GameObject& g = o->gameObject();
            // Detached before the pose is set, so that a former parent has no part in it.
            if (g.parent()) g.setParent(nullptr);
            g.transform().setPosition(destino->posicion);
            g.transform().setRotation(destino->rotacion);
            g.setActive(true);
        },
        [](const engine::Ref<AutodesTruccion>& o) {
            if (o) o->gameObject().setActive(false);
        },
        [&world](const engine::Ref<AutodesTruccion>& o) {
            // The world is held by reference, so it must outlive the pool.
            if (o) world.destroy(o->gameObject());
        });
}

AutodesTruccion* PoolPorTipo::Copiar(engine::Component& duenio, const engine::Ref<AutodesTruccion>& plantilla,
                                     int tipo, const Destino& destino,
                                     std::function<void(AutodesTruccion&)> devolver) {
    if (!plantilla) throw std::out_of_range("pool template " + std::to_string(tipo) + " of " +
                                            duenio.gameObject().path() + " is missing");
    // Made where it is wanted: a template that is switched on runs its activation as the
    // copy is made, before the get handler can move it.
    engine::GameObject& copia =
        duenio.world().instantiate(plantilla->gameObject(), destino.posicion, destino.rotacion);
    auto* handle = copia.getComponent<AutodesTruccion>();
    handle->pool = tipo;
    handle->DesactivarObjeto(std::move(devolver));
    return handle;
}

AutodesTruccion* PoolPorTipo::Sacar(std::vector<std::unique_ptr<Pool>>& pools, int tipo, engine::Vec3 position,
                                    engine::Quat rotation) {
    // With 9 pools, kinds 0 to 8 pass, while -1 and 9 throw.
    if (tipo < 0 || tipo >= static_cast<int>(pools.size()))
        throw std::out_of_range("no pool of kind " + std::to_string(tipo));
    Pool& pool = *pools[static_cast<std::size_t>(tipo)];
    *pool.destino = {position, rotation};
    // When nothing is waiting this runs the create handler, which throws if the template is
    // missing.
    engine::Ref<AutodesTruccion> o = pool.get();
    // A waiting object can have gone with something else (a scene unload): take the next.
    while (!o) o = pool.get();
    return o.get();
}

void PoolPorTipo::Devolver(std::vector<std::unique_ptr<Pool>>& pools, AutodesTruccion& o) {
    if (o.pool < 0 || o.pool >= static_cast<int>(pools.size())) {
        engine::log::error("object " + o.gameObject().path() + " names pool kind " + std::to_string(o.pool) +
                           ", which does not exist");
        // Only logged, unlike the throw in Sacar; the object is left as it was.
        return;
    }
    pools[static_cast<std::size_t>(o.pool)]->release(engine::Ref<AutodesTruccion>(&o));
}

}  // namespace gatefall
