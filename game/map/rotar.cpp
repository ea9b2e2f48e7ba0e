#include "game/map/rotar.hpp"

#include "engine/scene/reflection.hpp"
#include "engine/scene/world.hpp"

namespace gatefall {

void Rotar::onStart() { startTime = world().time().time; }

// A step turns by one frame's worth of angle, not by the time since the last step: on
// frames shorter than vecesPorS the object turns only on some frames, and slower.
void Rotar::onUpdate() {
    const engine::Time& t = world().time();
    if (t.time - startTime < vecesPorS) return;
    startTime = t.time;
    engine::Transform& tr = transform();
    tr.setLocalRotation(tr.localRotation() * engine::Quat::yaw(-rotationTime * t.deltaTime));
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::Rotar, "Rotar") {
    using R = gatefall::Rotar;
    t.field("rotationTime", &R::rotationTime).field("vecesPorS", &R::vecesPorS);
}
