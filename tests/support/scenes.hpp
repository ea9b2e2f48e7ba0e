#pragma once
// Where the scenes of a test come from: the game's content, the tests' own scene files, or
// data text a test holds. Each is loaded the way a scene load does: built while not live,
// then switched on.
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "engine/core/json.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"

#ifndef GATEFALL_TEST_DIR
#error "GATEFALL_TEST_DIR names the tests' source folder; the test build defines it"
#endif

namespace testsupport {

// How many lines the world has narrated that read exactly `text`.
inline int narratedCount(engine::World& world, const std::string& text) {
    int n = 0;
    for (const auto& e : world.events().events()) n += e.text == text;
    return n;
}

// The game's own content, as the source tree holds it.
inline std::filesystem::path gameContentDir() { return std::filesystem::path(GATEFALL_TEST_DIR) / ".." / "content"; }

// The data files only the tests use.
inline std::filesystem::path testDataDir() { return std::filesystem::path(GATEFALL_TEST_DIR) / "data"; }

// The world reads its content from `content` and builds each scene it loads from the file
// <scenes>/<name>.json, the content's own scenes folder unless `scenes` is given.
inline void readScenesFrom(engine::World& world, const std::filesystem::path& content,
                           const std::filesystem::path& scenes = {}) {
    world.setContentDir(content);
    world.setSceneBuilder([scenes](engine::World& w, engine::Scene& s) {
        engine::loadSceneFile(w, s, (scenes.empty() ? w.contentDir() / "scenes" : scenes) / (s.name() + ".json"));
    });
}

// Loads the scene `name` from `text`; the world builds any later scene from the same text.
// Errors name the text `file`, scenes/<name>.json unless given.
inline void loadSceneText(engine::World& world, const std::string& name, const std::string& text,
                          const std::string& file = {}) {
    const engine::json::Value doc = engine::json::parse(text);
    world.setSceneBuilder([doc, file = file.empty() ? "scenes/" + name + ".json" : file](engine::World& w,
                                                                                          engine::Scene& s) {
        engine::loadSceneJson(w, s, doc, file);
    });
    world.loadScene(name);
}

// From now on the world builds each scene from the text `textOf` gives for its name, as
// if read from scenes/<name>.json.
inline void buildScenesFromText(engine::World& world, std::function<std::string(const std::string& name)> textOf) {
    world.setSceneBuilder([textOf = std::move(textOf)](engine::World& w, engine::Scene& s) {
        engine::loadSceneJson(w, s, engine::json::parse(textOf(s.name())), "scenes/" + s.name() + ".json");
    });
}

}  // namespace testsupport
