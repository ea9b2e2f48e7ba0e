#pragma once
// Scenes and templates as JSON data files under content/.
//
// A scene file:    {"objects": [OBJECT, ...]}
// A template file: OBJECT (its root)
// OBJECT:
//   {"name": "Player", "tag": "Player", "layer": 0, "active": true,
//    "position": [x, y, z], "rotation": [pitch, yaw, roll], "scale": [x, y, z],
//    "components": [{"type": "LogicaVida", "enabled": true, "fields": {"vidaMax": 50}}],
//    "children": [OBJECT, ...]}
// or a copy of a template, with optional changes:
//   {"template": "warrior", "name": "Player", "position": [0, 1, 0],
//    "override": [{"object": "Sword", "type": "DatosUnidad", "fields": {"multiplicador": 2}}],
//    "children": [OBJECT, ...]}
//
// A reference field holds a path from a root object of the same file ("Player/Sword"),
// {"template": "name"} for a template's root, or null.
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/json.hpp"

namespace engine {

class World;
class Scene;
class GameObject;

// A data file that cannot be used. The message names the file and, where it applies,
// the object, the component and the field.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LoadContext {
public:
    LoadContext(World& world, std::string file) : world_(world), file_(std::move(file)) {}
    World& world() const { return world_; }
    const std::string& file() const { return file_; }

    // Where the loader is, for messages: "file: object 'A/B': component 'T': field 'f'".
    std::string where() const;
    void enterObject(std::string path) { objectPath_ = std::move(path); component_.clear(); field_.clear(); }
    void enterComponent(std::string type) { component_ = std::move(type); field_.clear(); }
    void enterField(std::string field) { field_ = std::move(field); }

    // Fix-ups that need every object of the file: run by resolve().
    void defer(std::function<void()> fixup) { fixups_.push_back(std::move(fixup)); }
    void setResolver(std::function<GameObject*(std::string_view)> resolver) { resolver_ = std::move(resolver); }
    GameObject* resolvePath(std::string_view path) const { return resolver_ ? resolver_(path) : nullptr; }
    void resolve();

private:
    World& world_;
    std::string file_;
    std::string objectPath_, component_, field_;
    std::vector<std::function<void()>> fixups_;
    std::function<GameObject*(std::string_view)> resolver_;
};

// Reads and parses a JSON file; errors name the file, line and column.
json::Value readJsonFile(const std::filesystem::path& path, const std::string& displayName);

// Reads content/scenes.json ({"scenes": ["boot", ...]}) into the world's scene list.
void loadSceneList(World& world);

// Fills `scene` (not yet live) from a scene file.
void loadSceneFile(World& world, Scene& scene, const std::filesystem::path& file);
// Builds the scene's objects from an already parsed document.
void loadSceneJson(World& world, Scene& scene, const json::Value& doc, const std::string& displayName);
// Builds a template's object tree in the world's template library from a parsed document.
GameObject& loadTemplateJson(World& world, const json::Value& doc, const std::string& displayName);

}  // namespace engine
