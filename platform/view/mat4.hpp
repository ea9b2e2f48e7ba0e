#pragma once
// 4x4 matrices for drawing, column-major as GL takes them. Points are in the game's frame
// (+X right, +Y up, +Z forward); the view matrix turns that into GL's eye space, which
// looks down -Z, so the mirror between the two happens in exactly one place.
#include <array>
#include <cmath>

#include "engine/core/math.hpp"

namespace platform {

struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[static_cast<std::size_t>(col * 4 + row)]; }
    float at(int row, int col) const { return m[static_cast<std::size_t>(col * 4 + row)]; }

    static Mat4 identity() { return {}; }

    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int rr = 0; rr < 4; ++rr) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += at(rr, k) * o.at(k, c);
                r.at(rr, c) = s;
            }
        return r;
    }

    engine::Vec3 point(engine::Vec3 p) const {
        return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
                at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
                at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
    }
    // x, y, z and w of the projected point.
    std::array<float, 4> project(engine::Vec3 p) const {
        std::array<float, 4> r{};
        for (int i = 0; i < 4; ++i)
            r[static_cast<std::size_t>(i)] = at(i, 0) * p.x + at(i, 1) * p.y + at(i, 2) * p.z + at(i, 3);
        return r;
    }

    // Translation, then rotation, then scale applied to a point (T * R * S).
    static Mat4 trs(engine::Vec3 t, engine::Quat q, engine::Vec3 s) {
        Mat4 r;
        const engine::Vec3 x = q * engine::Vec3{1, 0, 0}, y = q * engine::Vec3{0, 1, 0}, z = q * engine::Vec3{0, 0, 1};
        r.at(0, 0) = x.x * s.x, r.at(1, 0) = x.y * s.x, r.at(2, 0) = x.z * s.x;
        r.at(0, 1) = y.x * s.y, r.at(1, 1) = y.y * s.y, r.at(2, 1) = y.z * s.y;
        r.at(0, 2) = z.x * s.z, r.at(1, 2) = z.y * s.z, r.at(2, 2) = z.z * s.z;
        r.at(0, 3) = t.x, r.at(1, 3) = t.y, r.at(2, 3) = t.z;
        return r;
    }
    static Mat4 translate(engine::Vec3 t) { return trs(t, engine::Quat::identity(), engine::Vec3::one()); }
    static Mat4 scale(engine::Vec3 s) { return trs({}, engine::Quat::identity(), s); }
    static Mat4 rotate(engine::Quat q) { return trs({}, q, engine::Vec3::one()); }

    // World to GL eye space for a camera at `eye` turned by `rotation`.
    static Mat4 view(engine::Vec3 eye, engine::Quat rotation) {
        const engine::Quat inv = rotation.conjugate();
        Mat4 r = trs({}, inv, engine::Vec3::one()) * translate(-eye);
        // Our forward is +Z; GL's eye looks down -Z.
        for (int c = 0; c < 4; ++c) r.at(2, c) = -r.at(2, c);
        return r;
    }
    static Mat4 perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
        Mat4 r;
        const float f = 1.0f / std::tan(fovYDegrees * engine::kDegToRad * 0.5f);
        r.m.fill(0);
        r.at(0, 0) = f / aspect;
        r.at(1, 1) = f;
        r.at(2, 2) = (farZ + nearZ) / (nearZ - farZ);
        r.at(2, 3) = 2 * farZ * nearZ / (nearZ - farZ);
        r.at(3, 2) = -1;
        return r;
    }
    static Mat4 ortho(float left, float right, float bottom, float top) {
        Mat4 r;
        r.at(0, 0) = 2 / (right - left);
        r.at(1, 1) = 2 / (top - bottom);
        r.at(2, 2) = -1;
        r.at(0, 3) = -(right + left) / (right - left);
        r.at(1, 3) = -(top + bottom) / (top - bottom);
        return r;
    }
};

}  // namespace platform
