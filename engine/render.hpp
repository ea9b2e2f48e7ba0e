#pragma once
// What the scene looks like: which mesh each object shows, with which material and
// colour. Meshes and materials are names of content ("meshes/helmet_01",
// "materials/level_3"); the renderer of the platform resolves them. Components here
// hold plain state only, so the renderer can read the scene without game code knowing
// it exists.
//
// A renderer draws while it is active and enabled (Component::setEnabled hides it).
#include <string>

#include "engine/object.hpp"
#include "engine/reflection.hpp"

namespace engine {

// Linear RGBA, each channel normally 0..1 (values above 1 are allowed for glow).
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

// Data files write a colour as [r, g, b] (opaque) or [r, g, b, a]; it is written back as
// [r, g, b, a].
template <>
struct FieldTraits<Color> : PlainFieldTraits<Color> {
    static const char* name() { return "color"; }
    static void read(const json::Value& v, Color& out, LoadContext&);
    static json::Value write(Color c);
};

// What MeshRenderer and SkinnedMeshRenderer share: one material and its colour.
class Renderer : public Component {
public:
    const std::string& material() const { return material_; }
    void setMaterial(std::string material) { material_ = std::move(material); }
    Color color() const { return color_; }
    void setColor(Color color) { color_ = color; }

protected:
    Renderer() = default;

private:
    GF_REFLECTED;
    std::string material_;
    Color color_;
};

// Draws the mesh of the MeshFilter on the same object.
class MeshRenderer : public Renderer {};

// Which mesh a MeshRenderer on the same object draws.
class MeshFilter : public Component {
public:
    const std::string& mesh() const { return mesh_; }
    void setMesh(std::string mesh) { mesh_ = std::move(mesh); }

private:
    GF_REFLECTED;
    std::string mesh_;
};

// A mesh deformed by the object's animation (a body part of a character), with its own
// mesh rather than a MeshFilter.
class SkinnedMeshRenderer : public Renderer {
public:
    const std::string& mesh() const { return mesh_; }
    void setMesh(std::string mesh) { mesh_ = std::move(mesh); }

private:
    GF_REFLECTED;
    std::string mesh_;
};

}  // namespace engine
