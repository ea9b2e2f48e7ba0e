/*
 * Picks a camera once at creation and on each fixed step gives the object that camera's facing.
 */
#include "game/map/mirar_camara.hpp"

#include "engine/render/camera.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/world.hpp"

namespace gatefall {

void MirarCamara::onCreate() {
    if (engine::GameObject* o = world().findWithTag("MainCamera"))
        if (auto* c = o->getComponent<engine::Camera>()) {
            camara = c;
            return;
        }
    camara = world().findObjectOfType<engine::Camera>();
}

void MirarCamara::onFixedUpdate() {
    if (!camara) return;
    // The camera's direction is copied, not its position aimed at, so objects side by side stay
    // parallel.
    transform().setRotation(engine::Quat::lookRotation(camara->transform().forward()));
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::MirarCamara, "MirarCamara") {}
