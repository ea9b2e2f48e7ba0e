#pragma once
// The low-poly shapes every model is put together from, built in code. Each is a unit
// shape centred on the origin (the ramp and the cone stand on y = -0.5), with one normal
// per face so the light draws the facets.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/looks.hpp"

namespace platform {

// The shapes themselves are named by the looks data (engine/render/looks.hpp).
using engine::looks::Shape;
using engine::looks::shapeName;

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
