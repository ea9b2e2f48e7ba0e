#pragma once
// The low-poly shapes every model is put together from, built in code. Each is a unit
// shape centred on the origin (the ramp and the cone stand on y = -0.5), with one normal
// per face so the light draws the facets.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace platform {

enum class Shape : std::uint8_t {
    Box,       // 1 x 1 x 1
    Sphere,    // diameter 1
    Cylinder,  // diameter 1, height 1, along Y
    Cone,      // base diameter 1 at y = -0.5, tip at y = 0.5
    Capsule,   // diameter 1, height 2 along Y, caps included
    Ramp,      // 1 x 1 x 1 wedge: floor at y = -0.5, rising from -Z to the top at +Z
    Disc,      // diameter 1 in the XY plane, facing -Z, as a decal on a quad would lie
    Count
};

const char* shapeName(Shape s);

struct Vertex {
    float position[3];
    float normal[3];
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;  // triangles; cross(b - a, c - a) points out of the shape
};

MeshData buildShape(Shape shape);

}  // namespace platform
