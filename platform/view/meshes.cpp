/*
 * Builds each shape as a list of flat triangles. buildShape() hands a fresh Builder to one shape
 * function, which works out corner points and passes them to tri() or quad() with a point on the
 * inner side of the facet. From that point tri() settles winding and normal, so the shape
 * functions need not list corners in a fixed turning direction. Sphere and capsule share lathe(),
 * cylinder and cone share cylinder().
 */
#include "platform/view/meshes.hpp"

#include <cmath>

namespace platform {

using engine::Vec3;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kRound = 12;  // sides of round shapes: low-poly, and cheap under a software renderer

struct Builder {
    MeshData mesh;

    // One flat facet; turned so its normal points away from `inside`.
    void tri(Vec3 a, Vec3 b, Vec3 c, Vec3 inside = {}) {
        Vec3 n = cross(b - a, c - a).normalized();
        if (n.sqrLength() == 0) return;  // a cap's degenerate sliver
        const Vec3 centroid = (a + b + c) / 3.0f;
        // Swapping b and c together with negating n keeps the winding and the normal in agreement.
        // For example, a facet at z = 0 wound towards +Z, with inside {0, 0, 1}, gives a dot of -1
        // and is turned to face -Z.
        if (dot(n, centroid - inside) < 0) {
            std::swap(b, c);
            n = -n;
        }
        put(a, b, c, n);
    }
    // Corners are never shared between facets, since each needs its own facet's normal. Indices
    // are 16-bit, so a mesh must stay within 65536 vertices; the largest here, the capsule, has
    // 432.
    void put(Vec3 a, Vec3 b, Vec3 c, Vec3 n) {
        for (Vec3 p : {a, b, c}) {
            mesh.indices.push_back(static_cast<std::uint16_t>(mesh.vertices.size()));
            mesh.vertices.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}});
        }
    }
    // Corners go around the edge in order, as the split runs along a-c.
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 inside = {}) {
        tri(a, b, c, inside);
        tri(a, c, d, inside);
    }
};

Vec3 ring(float radius, float y, int i, int n) {
    const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
    return {radius * std::cos(a), y, radius * std::sin(a)};
}

void box(Builder& b) {
    const float h = 0.5f;
    Vec3 p[8];
    // Bits 0, 1 and 2 of i pick the side in x, y and z: p[5] is {h, -h, h}.
    for (int i = 0; i < 8; ++i) p[i] = {i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h};
    b.quad(p[0], p[1], p[3], p[2]);  // -Z
    b.quad(p[4], p[5], p[7], p[6]);  // +Z
    b.quad(p[0], p[2], p[6], p[4]);  // -X
    b.quad(p[1], p[3], p[7], p[5]);  // +X
    b.quad(p[0], p[1], p[5], p[4]);  // -Y
    b.quad(p[2], p[3], p[7], p[6]);  // +Y
}

// Rings from the bottom pole to the top one; `yOf`/`rOf` give each ring's height and radius.
template <class Y, class R>
void lathe(Builder& b, int rings, Y yOf, R rOf) {
    for (int r = 0; r < rings; ++r) {
        const float y0 = yOf(r), y1 = yOf(r + 1), r0 = rOf(r), r1 = rOf(r + 1);
        for (int i = 0; i < kRound; ++i) {
            Vec3 a = ring(r0, y0, i, kRound), b2 = ring(r0, y0, i + 1, kRound);
            Vec3 c = ring(r1, y1, i + 1, kRound), d = ring(r1, y1, i, kRound);
            const Vec3 inside{0, (y0 + y1) / 2, 0};
            // At a pole the ring shrinks to a point and one triangle per side is enough. The
            // radius is compared with a small number because the cosine there may not come out as
            // exactly 0.
            if (r0 > 1e-4f) b.tri(a, b2, c, inside);
            if (r1 > 1e-4f) b.tri(a, c, d, inside);
        }
    }
}

void sphere(Builder& b) {
    const int rings = 6;
    auto angle = [&](int r) { return -kPi / 2 + kPi * static_cast<float>(r) / rings; };
    lathe(b, rings, [&](int r) { return 0.5f * std::sin(angle(r)); },
          [&](int r) { return 0.5f * std::cos(angle(r)); });
}

void capsule(Builder& b) {
    // Two half spheres of radius 0.5 joined by a straight part from y = -0.5 to 0.5.
    const int half = 3;
    // Rings 0 to 3 climb the lower half sphere and 4 to 7 the upper, so the band from 3 to 4 is
    // the straight part; the whole runs from y = -1 to 1.
    auto yOf = [&](int r) {
        if (r <= half) return -0.5f - 0.5f * std::cos(kPi / 2 * static_cast<float>(r) / half);
        return 0.5f + 0.5f * std::sin(kPi / 2 * static_cast<float>(r - half - 1) / half);
    };
    auto rOf = [&](int r) {
        if (r <= half) return 0.5f * std::sin(kPi / 2 * static_cast<float>(r) / half);
        return 0.5f * std::cos(kPi / 2 * static_cast<float>(r - half - 1) / half);
    };
    lathe(b, 2 * half + 1, yOf, rOf);
}

void cylinder(Builder& b, float topRadius) {
    for (int i = 0; i < kRound; ++i) {
        Vec3 a = ring(0.5f, -0.5f, i, kRound), c = ring(0.5f, -0.5f, i + 1, kRound);
        Vec3 d = ring(topRadius, 0.5f, i, kRound), e = ring(topRadius, 0.5f, i + 1, kRound);
        if (topRadius > 0) b.quad(a, c, e, d, {0, 0, 0});
        else b.tri(a, c, d, {0, 0, 0});
        b.tri({0, -0.5f, 0}, a, c, {0, 0.5f, 0});
        if (topRadius > 0) b.tri({0, 0.5f, 0}, d, e, {0, -0.5f, 0});
    }
}

void ramp(Builder& b) {
    const float h = 0.5f;
    // The origin lies on the slope itself, where it could not tell the two sides apart, so a point
    // below the slope is used.
    const Vec3 inside{0, -0.2f, 0.1f};
    Vec3 bl{-h, -h, -h}, br{h, -h, -h}, fl{-h, -h, h}, fr{h, -h, h}, tl{-h, h, h}, tr{h, h, h};
    b.quad(bl, br, fr, fl, inside);  // floor
    b.quad(fl, fr, tr, tl, inside);  // the high end
    b.quad(bl, br, tr, tl, inside);  // the slope
    b.tri(bl, fl, tl, inside);
    b.tri(br, fr, tr, inside);
}

void disc(Builder& b) {
    const Vec3 c{0, 0, 0};
    for (int i = 0; i < kRound * 2; ++i) {
        const float a0 = 2 * kPi * static_cast<float>(i) / (kRound * 2);
        const float a1 = 2 * kPi * static_cast<float>(i + 1) / (kRound * 2);
        Vec3 p{0.5f * std::cos(a0), 0.5f * std::sin(a0), 0}, q{0.5f * std::cos(a1), 0.5f * std::sin(a1), 0};
        b.tri(c, p, q, {0, 0, 1});   // the face towards -Z
        b.tri(c, p, q, {0, 0, -1});  // and its back
    }
}

}  // namespace

MeshData buildShape(Shape shape) {
    Builder b;
    switch (shape) {
        case Shape::Box: box(b); break;
        case Shape::Sphere: sphere(b); break;
        case Shape::Cylinder: cylinder(b, 0.5f); break;
        case Shape::Cone: cylinder(b, 0); break;
        case Shape::Capsule: capsule(b); break;
        case Shape::Ramp: ramp(b); break;
        case Shape::Disc: disc(b); break;
        case Shape::Count: break;
    }
    // A member is not moved out by a plain return, so the move avoids copying the vectors.
    return std::move(b.mesh);
}

}  // namespace platform
