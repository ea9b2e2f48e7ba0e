#pragma once
// Reads the world once per drawn frame and says what to draw: instances of the basic
// shapes grouped by shape (so each shape is one instanced draw), the blob shadows and
// effects that blend, the 3D labels and health bars over units, the camera with its
// shake, and, for the debug overlay, the colliders as lines. Nothing here changes the
// world; all it keeps between frames is how fast each unit moved, for its walk cycle.
#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/scene/color.hpp"
#include "engine/scene/object.hpp"
#include "platform/view/looks.hpp"
#include "platform/view/mat4.hpp"
#include "platform/view/meshes.hpp"
#include "platform/view/pose.hpp"

namespace engine {
class World;
}

namespace platform {

struct Instance {
    Mat4 model;
    engine::Color color;
    float glow = 0;  // 0 lit by the sun, 1 shining on its own
};

struct Label {
    engine::Vec3 position;  // world
    std::string text;
    engine::Color color;
    float height = 0.5f;  // world units of one line
};

struct Bar {
    engine::Vec3 position;  // centre, world
    float offsetX = 0;      // of the bar's left edge from the centre, world units
    float width = 1, height = 0.12f;
    float fill = 1;
    engine::Color color;
};

struct Line {
    engine::Vec3 a, b;
    engine::Color color;
};

struct CameraView {
    Mat4 view, projection;
    engine::Vec3 eye;
    engine::Quat rotation;
    bool fromScene = false;  // false: no camera in the scene, a default one looks at the origin
};

// A unit on the minimap: a dot in its colour (the warrior's with its facing).
struct MapMark {
    engine::Vec3 position;
    engine::Vec3 forward;  // zero: no facing shown
    engine::Color color;
};

struct SceneFrame {
    CameraView camera;
    // The minimap's camera (the one that follows the warrior from above), when the scene
    // has one, seen on a square; and the units marked on it.
    std::optional<CameraView> minimap;
    std::vector<MapMark> marks;
    std::array<std::vector<Instance>, static_cast<std::size_t>(Shape::Count)> solid;
    std::array<std::vector<Instance>, static_cast<std::size_t>(Shape::Count)> blended;
    std::vector<Label> labels;
    std::vector<Bar> bars;
    std::vector<Line> lines;  // only with colliders asked for
    // 0..1: the red of the warrior's hurt flash at the screen's edges.
    float hurt = 0;

    void clear();
    std::size_t instanceCount() const;
};

class SceneView {
public:
    // Fills `out` with the world as its main camera sees it on a viewport of `aspect`
    // (width / height). `colliders` adds every live collider as lines.
    void build(const engine::World& world, float aspect, bool colliders, SceneFrame& out);
    // The looks of the world's content, as the last build read them (the screens' sprites too).
    const LookBook& looks() const { return looks_; }

private:
    struct Track {
        engine::Ref<engine::GameObject> object;
        engine::Vec3 last;
        double lastTime = -1;
        float speed = 0;
        float stride = 0;
        std::uint64_t seen = 0;
    };
    Pose unitPose(const engine::GameObject& unit, const Model& model, double now);

    LookBook looks_;
    std::unordered_map<const engine::GameObject*, Track> tracks_;
    std::unordered_map<const engine::GameObject*, Pose> poses_;  // this frame's, by unit
    // When each model's hit blink began, so it fades out instead of staying white.
    struct Blink {
        double start = 0;
        std::uint64_t seen = 0;
    };
    std::unordered_map<const engine::GameObject*, Blink> blinks_;
    std::uint64_t frame_ = 0;
};

}  // namespace platform
