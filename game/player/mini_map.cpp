/*
 * Follows the object tagged Player, looked up once at creation: physics steps copy its x and z and
 * leave the height alone.
 */
#include "game/player/mini_map.hpp"

#include "engine/scene/reflection.hpp"
#include "engine/scene/world.hpp"

namespace gatefall {

void MiniMap::onCreate() { player = world().findWithTag("Player"); }

void MiniMap::onFixedUpdate() {
    if (!player) return;
    engine::Vec3 p = player->transform().position();
    transform().setPosition({p.x, transform().position().y, p.z});
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::MiniMap, "MiniMap") {}
