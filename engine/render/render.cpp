/*
 * Registers the mesh components for reflection, tying each private field to the name given as
 * text.
 */
#include "engine/render/render.hpp"

GF_REGISTER_COMPONENT(engine::MeshRenderer, "MeshRenderer") {
    t.field("material", &engine::Renderer::material_).names("material");
    t.field("color", &engine::Renderer::color_);
}

GF_REGISTER_COMPONENT(engine::MeshFilter, "MeshFilter") { t.field("mesh", &engine::MeshFilter::mesh_).names("mesh"); }

GF_REGISTER_COMPONENT(engine::SkinnedMeshRenderer, "SkinnedMeshRenderer") {
    t.field("mesh", &engine::SkinnedMeshRenderer::mesh_).names("mesh");
    // Renderer is not registered here itself, so each concrete type lists its material and colour
    // again.
    t.field("material", &engine::Renderer::material_).names("material");
    t.field("color", &engine::Renderer::color_);
}
