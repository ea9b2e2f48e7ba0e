#pragma once
// Shape arithmetic behind the physics world: world-space boxes and rounded segments
// (spheres and capsules), their bounds, penetration, closest points and ray hits.
// Plain value types with no knowledge of components, so they can be tested on their own.
#include <cmath>
#include <cstdint>

#include "engine/core/math.hpp"

namespace engine::geometry {

struct Aabb {
    Vec3 min, max;
    bool overlaps(const Aabb& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
               min.z <= o.max.z && max.z >= o.min.z;
    }
    void translate(Vec3 d) { min += d; max += d; }
};

// An oriented box: centre, three unit axes (the box's local X, Y, Z in world space) and
// half the size along each.
struct Box {
    Vec3 center;
    Vec3 axis[3] = {Vec3::right(), Vec3::up(), Vec3::forward()};
    Vec3 half;
};

// Every point within `radius` of the segment a-b: a sphere when a == b, else a capsule.
struct Rounded {
    Vec3 a, b;
    float radius = 0;
};

// One or the other, as `kind` tells.
struct Shape {
    enum class Kind : std::uint8_t { Box, Rounded };
    Kind kind = Kind::Rounded;
    Box box;
    Rounded rounded;

    static Shape ofBox(const Box& b) { Shape s; s.kind = Kind::Box; s.box = b; return s; }
    static Shape ofRounded(const Rounded& r) { Shape s; s.kind = Kind::Rounded; s.rounded = r; return s; }
    void translate(Vec3 d) {
        if (kind == Kind::Box) {
            box.center += d;
        } else {
            rounded.a += d;
            rounded.b += d;
        }
    }
};

inline Aabb bounds(const Shape& s) {
    if (s.kind == Shape::Kind::Box) {
        const Box& b = s.box;
        const Vec3 e{std::fabs(b.axis[0].x) * b.half.x + std::fabs(b.axis[1].x) * b.half.y + std::fabs(b.axis[2].x) * b.half.z,
                     std::fabs(b.axis[0].y) * b.half.x + std::fabs(b.axis[1].y) * b.half.y + std::fabs(b.axis[2].y) * b.half.z,
                     std::fabs(b.axis[0].z) * b.half.x + std::fabs(b.axis[1].z) * b.half.y + std::fabs(b.axis[2].z) * b.half.z};
        return {b.center - e, b.center + e};
    }
    const Rounded& r = s.rounded;
    const Vec3 rr{r.radius, r.radius, r.radius};
    return {Vec3{std::fmin(r.a.x, r.b.x), std::fmin(r.a.y, r.b.y), std::fmin(r.a.z, r.b.z)} - rr,
            Vec3{std::fmax(r.a.x, r.b.x), std::fmax(r.a.y, r.b.y), std::fmax(r.a.z, r.b.z)} + rr};
}

// How to separate two overlapping shapes: moving the first one by normal * depth
// (normal of unit length) makes them just touch.
struct Penetration {
    Vec3 normal;
    float depth = 0;
};

// True when the shapes overlap by more than touching; fills `out` then.
bool penetrate(const Shape& first, const Shape& second, Penetration& out);
bool overlap(const Shape& a, const Shape& b);

// The point of segment a-b nearest to p, and its parameter in [0, 1].
Vec3 closestOnSegment(Vec3 a, Vec3 b, Vec3 p, float* t = nullptr);
// The nearest pair of points of two segments; returns their squared distance.
float closestSegmentSegment(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& onFirst, Vec3& onSecond);
// The nearest pair of points of segment a-b and the axis-aligned box [-half, half] at the
// origin; returns their squared distance (0 when the segment touches or crosses the box).
float closestSegmentBox(Vec3 a, Vec3 b, Vec3 half, Vec3& onSegment, Vec3& onBox);

// Where a ray from `origin` along the unit `direction` first meets the shape's surface,
// within maxDistance. A ray that starts inside the shape does not hit it.
bool raycast(const Shape& s, Vec3 origin, Vec3 direction, float maxDistance, float& distance, Vec3& normal);

}  // namespace engine::geometry
