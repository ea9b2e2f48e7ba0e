/*
 * Stateless helpers over the single enemy pool: one counts living enemies, one takes an enemy out,
 * and one works out a facing. Each handles a missing pool or target itself, so callers need no
 * check beforehand.
 */
#include "game/map/enemigos_del_nivel.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "game/abilities/autodes_truccion.hpp"
#include "game/abilities/giro.hpp"
#include "game/abilities/instanciar_pool_enemies.hpp"

namespace gatefall {

int EnemigosDelNivel::Vivos() {
    InstanciarPoolEnemies* pool = InstanciarPoolEnemies::Instance.get();
    if (!pool) return 0;
    int vivos = 0;
    // Entries whose object is gone are skipped before the tag is read; without a pool the count is
    // 0.
    for (const auto& enemigo : pool->listEnemy)
        if (enemigo && enemigo->gameObject().compareTag("Enemy")) ++vivos;
    return vivos;
}

bool EnemigosDelNivel::Sacar(int tipo, engine::Vec3 posicion, engine::Quat rotacion, const engine::Component& quien) {
    InstanciarPoolEnemies* pool = InstanciarPoolEnemies::Instance.get();
    if (!pool) {
        engine::log::error(quien.gameObject().path() + " has no enemy pool to take enemy kind " +
                           std::to_string(tipo) + " from");
        return false;
    }
    // The range is tested before the cast, as a negative kind would turn into a huge index. With
    // three templates, kinds 0 to 2 pass if their slot is filled, and 3 is logged and refused.
    if (tipo < 0 || tipo >= static_cast<int>(pool->obj.size()) || !pool->obj[static_cast<std::size_t>(tipo)]) {
        engine::log::error(quien.gameObject().path() + " asks for enemy kind " + std::to_string(tipo) +
                           ", which the enemy pool " + pool->gameObject().path() + " has no template for (it has " +
                           std::to_string(pool->obj.size()) + ")");
        return false;
    }
    pool->OnEnableObj(tipo, posicion, rotacion);
    return true;
}

engine::Quat EnemigosDelNivel::MirarHacia(const engine::Transform& desde, const engine::GameObject* target) {
    if (!target) return desde.rotation();
    // The last argument is the rotation to fall back on when the two positions give no horizontal
    // direction.
    return Giro::MirarHorizontal(desde.position(), target->transform().position(), desde.rotation());
}

}  // namespace gatefall
