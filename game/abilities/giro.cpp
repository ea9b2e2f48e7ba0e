/*
 * Computes orientations for turning: Hacia takes one capped step toward a target through the local
 * slerp, and MirarHorizontal builds the level rotation that faces a point.
 */
#include "game/abilities/giro.hpp"

#include <algorithm>
#include <cmath>

namespace gatefall {

namespace {

float dot4(engine::Quat a, engine::Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

engine::Quat slerp(engine::Quat a, engine::Quat b, float t) {
    float d = dot4(a, b);
    if (d < 0) {  // the same orientation the short way round
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Nearly equal orientations (under about 3.6 degrees of turn) make b - a * d almost zero, a
    // poor vector to normalize, so they are blended linearly.
    if (d > 0.9995f) {
        return engine::Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                            a.w + (b.w - a.w) * t}
            .normalized();
    }
    const float theta = std::acos(std::clamp(d, -1.0f, 1.0f)) * t;
    // The part of b perpendicular to a, at unit length: a * cos + c * sin then follows the arc
    // from a to b.
    const engine::Quat c =
        engine::Quat{b.x - a.x * d, b.y - a.y * d, b.z - a.z * d, b.w - a.w * d}.normalized();
    const float ct = std::cos(theta), st = std::sin(theta);
    return engine::Quat{a.x * ct + c.x * st, a.y * ct + c.y * st, a.z * ct + c.z * st, a.w * ct + c.w * st}
        .normalized();
}

}  // namespace

engine::Quat Giro::Hacia(engine::Quat desde, engine::Quat hacia, float maxGrados) {
    const float restante = engine::angleBetween(desde, hacia);
    if (restante <= 0 || restante <= maxGrados) return hacia;
    // A step of nothing must leave the orientation exactly as it was.
    if (maxGrados == 0) return desde;
    // With 90 degrees left and a step of 30, t is 1/3.
    return slerp(desde, hacia, maxGrados / restante);
}

engine::Quat Giro::MirarHorizontal(engine::Vec3 desde, engine::Vec3 hacia, engine::Quat actual) {
    engine::Vec3 v = hacia - desde;
    v.y = 0;
    if (v.sqrLength() < 1e-10f) return actual;
    return engine::Quat::lookRotation(v);
}

}  // namespace gatefall
