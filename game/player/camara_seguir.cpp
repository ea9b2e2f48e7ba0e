/*
 * Places its object over the target in each physics step, copying x and z only; without a target
 * it stays put.
 */
#include "game/player/camara_seguir.hpp"

#include "engine/scene/reflection.hpp"

namespace gatefall {

void CamaraSeguir::onFixedUpdate() {
    if (!target) return;
    engine::Vec3 t = target->transform().position();
    transform().setPosition({t.x, transform().position().y, t.z});
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::CamaraSeguir, "CamaraSeguir") { t.field("target", &gatefall::CamaraSeguir::target); }
