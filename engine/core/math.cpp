#include "engine/core/math.hpp"

#include <cmath>
#include <limits>
#include <algorithm>

namespace engine {

Quat Quat::angleAxis(float degrees, Vec3 axis) {
    Vec3 a = axis.normalized();
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half);
    return {a.x * s, a.y * s, a.z * s, std::cos(half)};
}

Quat Quat::euler(float pitch, float yaw, float roll) {
    return angleAxis(yaw, Vec3::up()) * angleAxis(pitch, Vec3::right()) *
           angleAxis(roll, Vec3::forward());
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.sqrLength() == 0) return identity();
    Vec3 r = cross(up, f);
    if (r.sqrLength() < 1e-10f) {
        // Looking straight up or down: any yaw will do, keep the pitch.
        float pitch = f.y > 0 ? -90.0f : 90.0f;
        return euler(pitch, 0, 0);
    }
    float yaw = std::atan2(f.x, f.z) * kRadToDeg;
    float pitch = -std::asin(std::clamp(f.y, -1.0f, 1.0f)) * kRadToDeg;
    return euler(pitch, yaw, 0);
}

Quat Quat::normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    if (l < 1e-12f) return identity();
    return {x / l, y / l, z / l, w / l};
}

float wrapDegrees(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

Vec3 Quat::eulerAngles() const {
    // Inverse of yaw * pitch * roll: pitch from the rotated forward's height, yaw from its
    // heading, roll from where the rotated right axis ends up.
    Quat q = normalized();
    Vec3 f = q * Vec3::forward();
    Vec3 u = q * Vec3::up();
    Vec3 r = q * Vec3::right();
    float pitch = -std::asin(std::clamp(f.y, -1.0f, 1.0f)) * kRadToDeg;
    float yaw, roll;
    if (std::fabs(f.y) < 0.9999f) {
        yaw = std::atan2(f.x, f.z) * kRadToDeg;
        roll = std::atan2(r.y, u.y) * kRadToDeg;
    } else {
        // Gimbal lock: fold everything into yaw.
        yaw = std::atan2(-r.z, r.x) * kRadToDeg;
        roll = 0;
    }
    return {wrapDegrees(pitch), wrapDegrees(yaw), wrapDegrees(roll)};
}

float angleBetween(Quat a, Quat b) {
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.0f * std::acos(std::min(d, 1.0f)) * kRadToDeg;
}

std::optional<float> floatFromDouble(double d) {
    // Halfway between the largest float and the next power of two: anything below
    // rounds to a finite float.
    constexpr double kLimit = 0x1.ffffffp127;
    if (!std::isfinite(d) || !(std::fabs(d) < kLimit)) return std::nullopt;
    constexpr double top = std::numeric_limits<float>::max();
    return static_cast<float>(std::fabs(d) > top ? std::copysign(top, d) : d);
}

}  // namespace engine
