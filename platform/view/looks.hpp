#pragma once
// What the content's names look like: a colour for each material name and a model of
// low-poly parts for each mesh name ("meshes/guerrero_jaguar", "materials/nivel_3").
// Names the tables do not know still draw: a colour made from the name, and the shape of
// the object's collider, so new content shows up, at its own size, before it gets a look
// of its own.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/color.hpp"
#include "platform/view/meshes.hpp"

namespace platform {

// The body parts a procedural pose turns. A four-legged body uses the arms as its front
// legs and the legs as its hind legs.
enum class Bone : std::uint8_t { Root, Torso, Head, ArmL, ArmR, LegL, LegR, Weapon, Offhand, Tail, Count };

enum class Skeleton : std::uint8_t { Humanoid, Quadruped };

// Where each bone turns, in the unit's own space (feet at y = 0, facing +Z).
engine::Vec3 bonePivot(Skeleton skeleton, Bone bone);
// The bone a bone hangs from (Root for the root itself).
Bone boneParent(Bone bone);

// Which colour a part takes.
enum class Tint : std::uint8_t {
    Primary,    // the material's colour
    Secondary,  // a darker shade of it
    Fixed,      // the part's own colour, whatever the material
};

struct Part {
    Shape shape = Shape::Box;
    Bone bone = Bone::Root;
    engine::Vec3 position;   // centre, unit space at rest
    engine::Vec3 rotation;   // degrees, as engine::Quat::euler takes them
    engine::Vec3 size{1, 1, 1};
    Tint tint = Tint::Primary;
    engine::Color color;     // for Tint::Fixed
};

struct Model {
    Skeleton skeleton = Skeleton::Humanoid;
    std::vector<Part> parts;
    // A model that knows nothing better is drawn as the shape of its object's collider.
    bool fromCollider = false;
    // A piece of the level (floor, wall, pillar, gate, barrier): its solid box collider
    // drawn as that piece, in the material's colour (a wall with its cap, a gate with posts).
    bool levelPiece = false;
};

// The model of a mesh name: a piece of the warrior (helmet, chest, legs, gloves, boots,
// a weapon), a whole enemy, the dog, loot, a prop, a piece of the level (levelPiece). An
// empty name, or one with no look, gives fromCollider.
Model buildModel(std::string_view meshName);

// Models by mesh name, each built once.
class ModelLibrary {
public:
    const Model& get(const std::string& meshName);

private:
    std::unordered_map<std::string, Model> models_;
};

struct MaterialLook {
    engine::Color color;
    bool flash = false;  // a hit blink: every part of the model turns this colour
};

MaterialLook materialLook(std::string_view materialName);

// A steady colour from any text, for names the tables do not know.
engine::Color colorFromName(std::string_view name);

// Multiplies two colours channel by channel.
engine::Color tint(engine::Color a, engine::Color b);
engine::Color shade(engine::Color c, float factor);

}  // namespace platform
