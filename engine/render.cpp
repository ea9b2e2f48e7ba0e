/*
 * Turns JSON arrays into Color and back, and registers the reflected fields of the mesh
 * components. The reader throws FieldError on a wrong type or length, and material_ and color_ are
 * named through Renderer, which declares them.
 */
#include "engine/render.hpp"

namespace engine {

void FieldTraits<Color>::read(const json::Value& v, Color& out, LoadContext&) {
    if (!v.isArray() || (v.size() != 3 && v.size() != 4))
        throw FieldError(std::string("expected a color [r, g, b] or [r, g, b, a], found ") +
                         (v.isArray() ? "an array of " + std::to_string(v.size()) : json::typeName(v.type())));
    // Alpha keeps its 1 when only three elements are given: [0.5, 0, 0] becomes (0.5, 0, 0, 1).
    // Values are not clamped.
    float channel[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < v.size(); ++i) {
        const json::Value& e = v.asArray()[i];
        if (!e.isNumber()) throw FieldError("color element " + std::to_string(i) + " is not a number");
        channel[i] = static_cast<float>(e.asNumber());
    }
    // Assigned last, so a bad element throws before out is touched.
    out = {channel[0], channel[1], channel[2], channel[3]};
}

json::Value FieldTraits<Color>::write(Color c) { return json::Value(json::Value::Array{c.r, c.g, c.b, c.a}); }

}  // namespace engine

GF_REGISTER_COMPONENT(engine::MeshRenderer, "MeshRenderer") {
    t.field("material", &engine::Renderer::material_);
    t.field("color", &engine::Renderer::color_);
}

GF_REGISTER_COMPONENT(engine::MeshFilter, "MeshFilter") { t.field("mesh", &engine::MeshFilter::mesh_); }

GF_REGISTER_COMPONENT(engine::SkinnedMeshRenderer, "SkinnedMeshRenderer") {
    t.field("mesh", &engine::SkinnedMeshRenderer::mesh_);
    t.field("material", &engine::Renderer::material_);
    t.field("color", &engine::Renderer::color_);
}
