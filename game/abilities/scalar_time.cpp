/*
 * Restarts a timed growth on each activation: onEnable records the start and end times, and
 * onUpdate turns the elapsed share into scale and local z, then holds the final values once the
 * end has passed.
 */
#include "game/abilities/scalar_time.hpp"

#include <cmath>

#include "engine/scene/reflection.hpp"
#include "engine/scene/world.hpp"

namespace gatefall {

namespace {
constexpr float kInicial = 0.01f;
}

void ScalarTime::onEnable() {
    timeStart = world().time().time;
    durationEnd = timeStart + duration;
    transform().setLocalScale(engine::Vec3::one() * kInicial);
    transform().setLocalPosition(engine::Vec3::zero());
}

// Growth goes in whole percent steps.
void ScalarTime::onUpdate() {
    const double now = world().time().time;
    engine::Transform& t = transform();
    if (durationEnd >= now) {
        const double largo = durationEnd - timeStart;
        // Rounded up: 0.254 s into a 1 s growth gives k = 26, so the scale is 0.26 and, with
        // positionZ 5, z is 1.3. A duration of 0 counts as 100 percent, which avoids dividing by
        // zero.
        const float k = static_cast<float>(std::ceil((largo > 0 ? (now - timeStart) / largo : 1) * 100));
        t.setLocalScale(engine::Vec3::one() * (k * 0.01f));
        t.setLocalPosition({0, 0, k * positionZ / 100});
    } else {
        t.setLocalScale(engine::Vec3::one());
        t.setLocalPosition({0, 0, positionZ});
    }
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::ScalarTime, "ScalarTime") {
    t.field("duration", &gatefall::ScalarTime::duration).field("positionZ", &gatefall::ScalarTime::positionZ);
}
