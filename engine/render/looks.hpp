#pragma once
// What the content's names look like, as content/looks.json writes it: for each mesh name
// a model of low-poly parts on a skeleton, for each material name its finish, for each
// sprite name the picture a screen paints. Plain data, read headless, so the content
// check can hold every name a file writes against it and a window can draw it.
//
//   {"skeletons": {"humanoid": {"torso": [0, 1.05, 0], "head": [0, 1.66, 0], ...}, "quadruped": {...}},
//    "meshes":    {"meshes/cofre": {"parts": [{"shape": "box", "position": [0, 0.3, 0],
//                                              "size": [0.9, 0.6, 0.6]}, ...]},
//                  "meshes/muro_bloque": {"draw": "level piece"}},
//    "materials": {"materials/nivel_3": {"emission": 0.1}, "materials/golpe_blanco": {"flash": true}},
//    "sprites":   {"ui/btn_dash": {"style": "round button", "glyph": "»", "color": "#66E6FF"},
//                  "items/cactli": {"style": "icon", "color": "#B0B8C0", "shapes": [
//                                   {"poly": [0.3, 0.2, 0.5, 0.2, 0.5, 0.7, 0.3, 0.7], "color": "#8A5A30"}, ...]}}}
//
// The colour on screen is the renderer's own (the template's); a material only adds how
// it shines. A part of a model takes that colour ("tint": "primary", the default), a
// darker shade of it ("secondary"), or a colour of its own ("color": "#RRGGBB").
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/color.hpp"

namespace engine::looks {

// The unit shapes every model is put together from.
enum class Shape : std::uint8_t {
    Box,       // 1 x 1 x 1
    Sphere,    // diameter 1
    Cylinder,  // diameter 1, height 1, along Y
    Cone,      // base diameter 1 at y = -0.5, tip at y = 0.5
    Capsule,   // diameter 1, height 2 along Y, caps included
    Ramp,      // 1 x 1 x 1 wedge: floor at y = -0.5, rising from -Z to the top at +Z
    Disc,      // diameter 1 in the XY plane, facing -Z, as a decal on a quad would lie
    Count
};
const char* shapeName(Shape s);

// The body parts a procedural pose turns. A four-legged body uses the arms as its front
// legs and the legs as its hind legs.
enum class Bone : std::uint8_t { Root, Torso, Head, ArmL, ArmR, LegL, LegR, Weapon, Offhand, Tail, Count };
const char* boneName(Bone b);

enum class Skeleton : std::uint8_t { Humanoid, Quadruped, Count };
const char* skeletonName(Skeleton s);

// Which colour a part takes.
enum class Tint : std::uint8_t {
    Primary,    // the renderer's colour
    Secondary,  // a darker shade of it
    Fixed,      // the part's own colour, whatever the renderer's
};

struct Part {
    Shape shape = Shape::Box;
    Bone bone = Bone::Root;
    Vec3 position;  // centre, unit space at rest
    Vec3 rotation;  // degrees, as Quat::euler takes them
    Vec3 size{1, 1, 1};
    Tint tint = Tint::Primary;
    Color color;  // for Tint::Fixed
};

struct Model {
    Skeleton skeleton = Skeleton::Humanoid;
    std::vector<Part> parts;
    // How much bigger than its parts say the whole model is drawn, about its feet: a boss
    // towers over the warrior while its collider and its numbers stay the game's own.
    float scale = 1;
    // Drawn as the shape of its object's collider: what a name with no look gets too.
    bool fromCollider = false;
    // A piece of the level (floor, wall, pillar, gate, barrier): its solid box collider
    // drawn as that piece, in the renderer's colour (a wall with its cap, a gate with posts).
    bool levelPiece = false;
};

struct Finish {
    float emission = 0;  // 0 lit by the sun, 1 shining on its own
    bool flash = false;  // a hit blink: every part of the model turns white
};

// How a screen paints a picture.
enum class SpriteStyle : std::uint8_t {
    Panel,         // a rounded panel in the image's colour
    Bar,           // a health bar filled to the image's fill
    Joystick,      // the on-screen stick's ring and knob
    Backdrop,      // a veil behind a panel, in the sprite's colour
    PauseButton,   // two bars
    PotionButton,  // a flask
    RoundButton,   // a ring with the glyph in it
    WideButton,    // a panel's button: a frame with the glyph in it
    Icon,          // a dark tile framed in the sprite's colour, its shapes drawn on it
    Card,          // a prize's card: a dark panel washed and framed in the image's colour
    Count
};
const char* spriteStyleName(SpriteStyle s);

// One mark of a picture drawn as vectors, in the picture's unit box: x to the right and
// y down from its top left corner, 0 to 1, so it is as sharp at any size.
struct Mark {
    enum class Kind : std::uint8_t { Circle, Rect, Line, Poly, Count };
    Kind kind = Kind::Circle;
    // circle: cx, cy, r; rect: x, y, w, h; line: x0, y0, x1, y1; poly: x, y of each corner.
    std::vector<float> at;
    float width = 0;  // a line's width; a circle's or a rect's ring (0: filled)
    float round = 0;  // a rect's corner, in units of half its shorter side
    float turn = 0;   // a rect's turn about its centre, in degrees clockwise
    Color color = Color::white();
};
const char* markKindName(Mark::Kind k);

struct SpriteLook {
    SpriteStyle style = SpriteStyle::Panel;
    std::string glyph;            // text painted over it (UTF-8), may be empty
    Color color = Color::white();  // the glyph's and the frame's colour; a backdrop's veil
    // Drawn in place of the glyph (a button's symbol, an icon's picture), in painting order.
    std::vector<Mark> shapes;
};

class Looks {
public:
    // Reads a looks document; anything it cannot use is a LoadError naming `file`, the
    // table, the name, the part and the field.
    static Looks fromJson(const json::Value& doc, const std::string& file);
    static Looks fromFile(const std::filesystem::path& path, const std::string& displayName);

    // Where a bone of a skeleton turns, in the unit's own space (feet at y = 0, facing +Z).
    Vec3 pivot(Skeleton skeleton, Bone bone) const;

    // The look of a name, or null when it has none.
    const Model* mesh(std::string_view name) const;
    const Finish* material(std::string_view name) const;
    const SpriteLook* sprite(std::string_view name) const;

    // Every name with a look, in order.
    std::vector<std::string> meshNames() const;
    std::vector<std::string> materialNames() const;
    std::vector<std::string> spriteNames() const;

private:
    std::array<std::array<Vec3, static_cast<std::size_t>(Bone::Count)>, static_cast<std::size_t>(Skeleton::Count)> pivots_{};
    std::map<std::string, Model, std::less<>> meshes_;
    std::map<std::string, Finish, std::less<>> materials_;
    std::map<std::string, SpriteLook, std::less<>> sprites_;
};

}  // namespace engine::looks
