#pragma once
// Designer data read from content/ on first use and kept for the world's lifetime.
#include <filesystem>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/scene/scene_file.hpp"

namespace engine {

class World;
class GameObject;

class Assets {
public:
    explicit Assets(World& world) : world_(world) {}

    // The root of content/templates/NAME.json, built once in the template library.
    GameObject& templateObject(const std::string& name);

    // A data asset of type T from content/<T::kFolder>/NAME.json, made by
    // T::fromJson(const json::Value&, const std::string& displayName).
    template <class T>
    std::shared_ptr<const T> get(const std::string& name) {
        std::string key = std::string(typeid(T).name()) + ":" + name;
        if (auto it = cache_.find(key); it != cache_.end()) return std::static_pointer_cast<const T>(it->second);
        std::string display = std::string(T::kFolder) + "/" + name + ".json";
        json::Value doc = readJsonFile(path(display), display);
        auto asset = std::make_shared<const T>(T::fromJson(doc, display));
        cache_[key] = asset;
        return asset;
    }

    // Registers an asset made in code (tests, generated content) under a name.
    template <class T>
    void put(const std::string& name, std::shared_ptr<const T> asset) {
        cache_[std::string(typeid(T).name()) + ":" + name] = std::move(asset);
    }

    std::filesystem::path path(const std::string& relative) const;

private:
    World& world_;
    std::unordered_map<std::string, std::shared_ptr<const void>> cache_;
    std::unordered_map<std::string, GameObject*> templates_;
    std::vector<std::string> loading_;
};

}  // namespace engine
