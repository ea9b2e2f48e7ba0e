#pragma once
// What the scene looks like: which mesh each object shows, with which material and
// colour. Meshes and materials are names of content ("meshes/helmet_01",
// "materials/level_3"); the renderer of the platform resolves them. Components here
// hold plain state only, so the renderer can read the scene without game code knowing
// it exists.
//
// A renderer draws while it is active and enabled (Component::setEnabled hides it).
#include <string>

#include "engine/scene/object.hpp"
#include "engine/scene/color.hpp"
#include "engine/scene/reflection.hpp"

namespace engine {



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
