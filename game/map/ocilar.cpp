#include "game/map/ocilar.hpp"

#include "engine/physics/physics.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/world.hpp"

namespace gatefall {

void Ocilar::onCreate() { rgb = getComponent<engine::Rigidbody>(); }

void Ocilar::onStart() {
    arrancado_ = true;
    startRoutine(SubirYBajar());
}

// Switching the object off ends the direction timer. Without a new one the platform
// would keep its last direction for good and leave the level, so every later
// activation starts the timer again.
void Ocilar::onEnable() {
    if (arrancado_) startRoutine(SubirYBajar());
}

engine::Routine Ocilar::SubirYBajar() {
    for (;;) {
        co_await engine::waitSeconds(segEntreStados);
        bajar = !bajar;
    }
}

void Ocilar::onFixedUpdate() {
    if (!rgb) return;
    const float paso = velOpen * world().time().fixedDeltaTime;
    const engine::Vec3 arriba = transform().up();
    rgb->movePosition(rgb->position() + (bajar ? arriba * -paso : arriba * paso));
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::Ocilar, "Ocilar") {
    using O = gatefall::Ocilar;
    t.field("velOpen", &O::velOpen).field("segEntreStados", &O::segEntreStados).field("bajar", &O::bajar);
}
