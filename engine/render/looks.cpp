/*
 * Turns a JSON document of looks into tables of models, finishes and sprites by name, plus the
 * pivots of skeleton bones. fromFile reads the file and passes it to fromJson, which fills the
 * pivots itself and then runs readTable once for each of the three named tables, with the reader
 * for that table's entries. A Where travels down through the readers and grows a step per level,
 * so the first mistake throws a LoadError naming its spot. The Looks is returned at the very end,
 * so a document that fails yields none. Afterwards a lookup by name gives a pointer into the
 * tables, or null.
 */
#include "engine/render/looks.hpp"

#include <cmath>
#include <iterator>

#include "engine/scene/scene_file.hpp"

namespace engine::looks {

namespace {

// The position of a name in these arrays is the value of its enumerator, since oneOf's index is
// cast straight to the enum and the name functions index back with it. "head" stands at 2, so it
// reads as the Bone of value 2. A new enumerator needs its name at the same place.
constexpr const char* kShapes[] = {"box", "sphere", "cylinder", "cone", "capsule", "ramp", "disc"};
constexpr const char* kBones[] = {"root", "torso", "head", "armL", "armR", "legL", "legR", "weapon", "offhand", "tail"};
constexpr const char* kSkeletons[] = {"humanoid", "quadruped"};
constexpr const char* kStyles[] = {"panel",        "bar",           "joystick",     "backdrop",
                                   "pause button", "potion button", "round button", "wide button", "icon", "card"};
constexpr const char* kMarks[] = {"circle", "rect", "line", "poly"};
// These catch a name added without its enumerator, or the reverse. They compare counts alone: two
// names swapped would still compile and be read as each other.
static_assert(std::size(kShapes) == static_cast<std::size_t>(Shape::Count));
static_assert(std::size(kBones) == static_cast<std::size_t>(Bone::Count));
static_assert(std::size(kSkeletons) == static_cast<std::size_t>(Skeleton::Count));
static_assert(std::size(kStyles) == static_cast<std::size_t>(SpriteStyle::Count));
static_assert(std::size(kMarks) == static_cast<std::size_t>(Mark::Kind::Count));

// Where in the document a value stands, for messages: "looks.json: mesh 'meshes/x': part 3: field 'size'".
struct Where {
    std::string text;
    // Returns a longer copy and leaves this one as it was, so a reader can branch one Where into
    // several fields or elements.
    Where at(const std::string& more) const { return {text + ": " + more}; }
    // Being noreturn lets callers go on as if the check had passed, and lets oneOf end in a fail
    // with no return after it.
    [[noreturn]] void fail(const std::string& what) const { throw LoadError(text + ": " + what); }
};

// Joins the names for a message, with a separator before each but the first: the skeletons give
// "humanoid, quadruped".
std::string listOf(const char* const* names, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += (i ? ", " : "") + std::string(names[i]);
    return out;
}

// Gives the index of the name in the array, for the caller to cast to its enum. The match is
// exact, case included, and a failure lists the accepted names. N comes from the array itself, so
// the loop cannot run past it.
template <std::size_t N>
int oneOf(const json::Value& v, const char* const (&names)[N], const Where& w, const char* what) {
    if (!v.isString()) w.fail(std::string("expected the name of a ") + what + ", found " + json::typeName(v.type()));
    for (std::size_t i = 0; i < N; ++i)
        if (v.asString() == names[i]) return static_cast<int>(i);
    w.fail("'" + v.asString() + "' is no " + what + " (" + listOf(names, N) + ")");
}

// Refuses a key the reader does not know, so a misspelt field is never quietly dropped.
void onlyKeys(const json::Value& v, std::initializer_list<std::string_view> known, const Where& w) {
    for (const auto& [k, e] : v.asObject()) {
        bool ok = false;
        for (std::string_view n : known) ok = ok || k == n;
        if (!ok) {
            std::string list;
            for (std::string_view n : known) list += (list.empty() ? "" : ", ") + std::string(n);
            w.fail("'" + k + "' is no field of this look (" + list + ")");
        }
    }
}

const json::Value& objectAt(const json::Value& v, const Where& w) {
    if (!v.isObject()) w.fail(std::string("expected an object, found ") + json::typeName(v.type()));
    return v;
}

// The finite and size checks run on the double, before it is narrowed, so the float returned is
// finite and within a million either way.
float number(const json::Value& v, const Where& w) {
    if (!v.isNumber() || !std::isfinite(v.asNumber()) || std::fabs(v.asNumber()) > 1e6)
        w.fail("expected a number, found " + std::string(v.isNumber() ? "one out of range" : json::typeName(v.type())));
    return static_cast<float>(v.asNumber());
}

Vec3 vec3(const json::Value& v, const Where& w) {
    if (!v.isArray() || v.size() != 3) w.fail("expected [x, y, z]");
    // Braces evaluate left to right, so with several bad elements the lowest one is reported.
    return {number(v.asArray()[0], w.at("element 0")), number(v.asArray()[1], w.at("element 1")),
            number(v.asArray()[2], w.at("element 2"))};
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Channels are two hex digits each, divided by 255: "#FF8000" gives 1, 128/255 (about 0.502) and
// 0.
Color colour(const json::Value& v, const Where& w) {
    const std::string s = v.isString() ? v.asString() : std::string();
    // Anything but a string became an empty text above, so the length test refuses it before s[0]
    // is looked at.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
        w.fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"" + (v.isString() ? ", found \"" + s + "\"" : std::string()));
    // Alpha starts at 1 and stays there for the seven-character form, whose loop ends after three
    // pairs; nine characters fill all four.
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        const int hi = hexDigit(s[1 + i * 2]), lo = hexDigit(s[2 + i * 2]);
        if (hi < 0 || lo < 0) w.fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + s + "\"");
        c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return {c[0], c[1], c[2], c[3]};
}

float fraction(const json::Value& v, const Where& w) {
    const float f = number(v, w);
    if (f < 0 || f > 1) w.fail("expected a number from 0 to 1");
    return f;
}

// Only the shape is required. A field left out keeps the default that Part gives it.
Part readPart(const json::Value& v, const Where& w) {
    objectAt(v, w);
    onlyKeys(v, {"shape", "bone", "position", "rotation", "size", "tint", "color"}, w);
    Part p;
    const json::Value* shape = v.find("shape");
    if (!shape) w.fail("has no shape (" + listOf(kShapes, std::size(kShapes)) + ")");
    p.shape = static_cast<Shape>(oneOf(*shape, kShapes, w.at("field 'shape'"), "shape"));
    if (const json::Value* b = v.find("bone")) p.bone = static_cast<Bone>(oneOf(*b, kBones, w.at("field 'bone'"), "bone"));
    if (const json::Value* x = v.find("position")) p.position = vec3(*x, w.at("field 'position'"));
    if (const json::Value* x = v.find("rotation")) p.rotation = vec3(*x, w.at("field 'rotation'"));
    if (const json::Value* x = v.find("size")) {
        p.size = vec3(*x, w.at("field 'size'"));
        if (!(p.size.x > 0 && p.size.y > 0 && p.size.z > 0)) w.at("field 'size'").fail("every side must be above 0");
    }
    const json::Value* tint = v.find("tint");
    const json::Value* own = v.find("color");
    // Both would set p.tint, so a part may name one of them at most: a tint picks one of two named
    // choices, while a colour of its own makes the tint Fixed.
    if (tint && own) w.fail("a part with a colour of its own takes no tint");
    if (tint) {
        static constexpr const char* kTints[] = {"primary", "secondary"};
        p.tint = static_cast<Tint>(oneOf(*tint, kTints, w.at("field 'tint'"), "tint"));
    }
    if (own) {
        p.tint = Tint::Fixed;
        p.color = colour(*own, w.at("field 'color'"));
    }
    return p;
}

Model readModel(const json::Value& v, const Where& w) {
    objectAt(v, w);
    onlyKeys(v, {"draw", "skeleton", "scale", "parts"}, w);
    Model m;
    if (const json::Value* d = v.find("draw")) {
        static constexpr const char* kDraws[] = {"parts", "collider", "level piece"};
        const int draw = oneOf(*d, kDraws, w.at("field 'draw'"), "way to draw");
        // "level piece" is a kind of collider look: index 2 sets both flags, index 1 ("collider")
        // sets fromCollider alone, and index 0 ("parts") neither.
        m.fromCollider = draw != 0;
        m.levelPiece = draw == 2;
    }
    if (const json::Value* s = v.find("skeleton")) {
        m.skeleton = static_cast<Skeleton>(oneOf(*s, kSkeletons, w.at("field 'skeleton'"), "skeleton"));
    }
    if (const json::Value* s = v.find("scale")) {
        m.scale = number(*s, w.at("field 'scale'"));
        if (!(m.scale >= 0.1f && m.scale <= 10)) w.at("field 'scale'").fail("expected a number from 0.1 to 10");
    }
    const json::Value* parts = v.find("parts");
    // Comes after the scale is read because it must refuse one here. The test is on the value, so
    // a written scale of 1 passes. A collider look returns with its parts empty; past this point
    // at least one part is required.
    if (m.fromCollider) {
        if (parts) w.fail("a look drawn from its collider has no parts");
        if (m.scale != 1) w.fail("a look drawn from its collider is drawn at its collider's size, with no scale");
        return m;
    }
    if (!parts || !parts->isArray() || parts->size() == 0)
        w.fail("has no parts (an array of them), and is not drawn from its collider (\"draw\")");
    for (std::size_t i = 0; i < parts->size(); ++i)
        m.parts.push_back(readPart(parts->asArray()[i], w.at("part " + std::to_string(i))));
    return m;
}

Finish readFinish(const json::Value& v, const Where& w) {
    objectAt(v, w);
    onlyKeys(v, {"emission", "flash"}, w);
    Finish f;
    if (const json::Value* e = v.find("emission")) f.emission = fraction(*e, w.at("field 'emission'"));
    if (const json::Value* b = v.find("flash")) {
        if (!b->isBool()) w.at("field 'flash'").fail("expected true or false");
        f.flash = b->asBool();
    }
    return f;
}

// Twice the signed area's sign of each turn: all one sign (or straight) when convex.
bool convex(const std::vector<float>& at) {
    const std::size_t n = at.size() / 2;
    int sign = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n, k = (i + 2) % n;
        // Cross product of the two edges meeting at corner j. For the square 0,0 1,0 1,1 0,1 the
        // first turn gives 1*1 - 0*0 = 1, and the others have the same sign.
        const float cross = (at[j * 2] - at[i * 2]) * (at[k * 2 + 1] - at[j * 2 + 1]) -
                            (at[j * 2 + 1] - at[i * 2 + 1]) * (at[k * 2] - at[j * 2]);
        // A corner lying on a straight edge gives about 0 and says nothing of the direction, so it
        // is passed over.
        if (std::fabs(cross) < 1e-7f) continue;
        const int s = cross > 0 ? 1 : -1;
        if (sign && s != sign) return false;
        sign = s;
    }
    // Still 0 when no corner turned at all: the points lie on one line and enclose nothing.
    return sign != 0;
}

Mark readMark(const json::Value& v, const Where& w) {
    objectAt(v, w);
    Mark m;
    // The key that holds the numbers also names the kind, so exactly one of the kMarks names must
    // be present. With two, m.kind would be just the last found; the count refuses that before the
    // kind is used.
    int kinds = 0;
    for (std::size_t i = 0; i < std::size(kMarks); ++i)
        if (v.find(kMarks[i])) m.kind = static_cast<Mark::Kind>(i), ++kinds;
    if (kinds != 1) w.fail("needs one of " + listOf(kMarks, std::size(kMarks)) + " with its numbers");
    // Each kind has its own list of fields, so a "width" on a circle or a "ring" on a line is
    // refused here. The optional fields further down can therefore be read without asking the kind
    // again.
    switch (m.kind) {
        case Mark::Kind::Circle: onlyKeys(v, {"circle", "ring", "color"}, w); break;
        case Mark::Kind::Rect: onlyKeys(v, {"rect", "round", "turn", "ring", "color"}, w); break;
        case Mark::Kind::Line: onlyKeys(v, {"line", "width", "color"}, w); break;
        default: onlyKeys(v, {"poly", "color"}, w); break;
    }
    const char* kind = kMarks[static_cast<std::size_t>(m.kind)];
    const Where at = w.at(std::string("field '") + kind + "'");
    const json::Value& numbers = *v.find(kind);
    // 0 stands for a polygon, whose length varies: an even count from 6 to 32 numbers, two per
    // corner.
    const std::size_t want = m.kind == Mark::Kind::Poly ? 0 : m.kind == Mark::Kind::Circle ? 3 : 4;
    if (!numbers.isArray()) at.fail("expected an array of numbers");
    const std::size_t n = numbers.size();
    if (want && n != want)
        at.fail(std::string(m.kind == Mark::Kind::Circle ? "expected [cx, cy, r]"
                            : m.kind == Mark::Kind::Rect ? "expected [x, y, w, h]"
                                                         : "expected [x0, y0, x1, y1]"));
    if (!want && (n % 2 || n < 6 || n > 32)) at.fail("expected 3 to 16 corners, [x, y, x, y, ...]");
    for (std::size_t i = 0; i < n; ++i) {
        const float f = number(numbers.asArray()[i], at.at("element " + std::to_string(i)));
        // Past the box is past the picture's frame: it would be drawn over its neighbours.
        if (f < 0 || f > 1) at.at("element " + std::to_string(i)).fail("expected a number from 0 to 1 (the picture's box)");
        m.at.push_back(f);
    }
    if (m.kind == Mark::Kind::Circle && m.at[2] <= 0) at.fail("a circle's radius must be above 0");
    if (m.kind == Mark::Kind::Rect && (m.at[2] <= 0 || m.at[3] <= 0)) at.fail("a rect's sides must be above 0");
    if (m.kind == Mark::Kind::Poly && !convex(m.at)) at.fail("a polygon must be convex, its corners in order");
    // A ring and a line's width share m.width. They cannot clash, as no kind accepts both keys. A
    // ring may be 0, a line's width may not.
    if (const json::Value* x = v.find("ring")) m.width = fraction(*x, w.at("field 'ring'"));
    if (const json::Value* x = v.find("width")) {
        m.width = fraction(*x, w.at("field 'width'"));
        if (m.width <= 0) w.at("field 'width'").fail("a line's width must be above 0");
    } else if (m.kind == Mark::Kind::Line) {
        w.fail("a line needs a width");
    }
    if (const json::Value* x = v.find("round")) m.round = fraction(*x, w.at("field 'round'"));
    if (const json::Value* x = v.find("turn")) m.turn = number(*x, w.at("field 'turn'"));
    if (const json::Value* c = v.find("color")) m.color = colour(*c, w.at("field 'color'"));
    return m;
}

SpriteLook readSprite(const json::Value& v, const Where& w) {
    objectAt(v, w);
    onlyKeys(v, {"style", "glyph", "color", "shapes"}, w);
    SpriteLook s;
    if (const json::Value* x = v.find("style"))
        s.style = static_cast<SpriteStyle>(oneOf(*x, kStyles, w.at("field 'style'"), "sprite style"));
    if (const json::Value* g = v.find("glyph")) {
        // The limit counts bytes of the string, not letters, so characters that take several bytes
        // in UTF-8 use it up sooner.
        if (!g->isString() || g->asString().size() > 16) w.at("field 'glyph'").fail("expected a short text");
        s.glyph = g->asString();
    }
    if (const json::Value* c = v.find("color")) s.color = colour(*c, w.at("field 'color'"));
    // Left out, the list stays empty; written, it must hold 1 to 64 shapes.
    if (const json::Value* list = v.find("shapes")) {
        const Where at = w.at("field 'shapes'");
        if (!list->isArray() || list->size() == 0) at.fail("expected an array of shapes");
        if (list->size() > 64) at.fail("at most 64 shapes");
        for (std::size_t i = 0; i < list->size(); ++i)
            s.shapes.push_back(readMark(list->asArray()[i], w.at("shape " + std::to_string(i))));
    }
    return s;
}

// The table itself must be present, though it may be empty. Each entry goes to read with a Where
// that already names it, so the readers need not know their own name.
template <class T, class Read>
void readTable(const json::Value& doc, const char* table, const char* kind, const Where& w,
               std::map<std::string, T, std::less<>>& out, Read read) {
    const json::Value* t = doc.find(table);
    if (!t) w.fail(std::string("has no table of ") + table + " (\"" + table + "\": {NAME: LOOK, ...})");
    const Where here = w.at(std::string("field '") + table + "'");
    objectAt(*t, here);
    for (const auto& [name, look] : t->asObject()) {
        const Where at = w.at(std::string(kind) + " '" + name + "'");
        if (name.empty()) here.fail("a look needs a name");
        if (out.count(name)) at.fail("is written twice");
        out.emplace(name, read(look, at));
    }
}

// Names come out sorted, as the map keeps its keys in order.
template <class T>
std::vector<std::string> keysOf(const std::map<std::string, T, std::less<>>& m) {
    std::vector<std::string> out;
    for (const auto& [k, v] : m) out.push_back(k);
    return out;
}

// The std::less<> comparator lets find take the string_view without building a string. The pointer
// is to the map's own entry, so it must not outlive the table.
template <class T>
const T* lookUp(const std::map<std::string, T, std::less<>>& m, std::string_view name) {
    auto it = m.find(name);
    return it == m.end() ? nullptr : &it->second;
}

}  // namespace

// The Count check keeps a value past the last name from indexing beyond the array; it gives "?"
// instead.
const char* shapeName(Shape s) { return s < Shape::Count ? kShapes[static_cast<std::size_t>(s)] : "?"; }
const char* boneName(Bone b) { return b < Bone::Count ? kBones[static_cast<std::size_t>(b)] : "?"; }
const char* skeletonName(Skeleton s) {
    return s < Skeleton::Count ? kSkeletons[static_cast<std::size_t>(s)] : "?";
}
const char* markKindName(Mark::Kind k) {
    return k < Mark::Kind::Count ? kMarks[static_cast<std::size_t>(k)] : "?";
}
const char* spriteStyleName(SpriteStyle s) {
    return s < SpriteStyle::Count ? kStyles[static_cast<std::size_t>(s)] : "?";
}

// Skeletons are read here and not by readTable, because their pivots go into an array indexed by
// skeleton and bone, not into a map by name.
Looks Looks::fromJson(const json::Value& doc, const std::string& file) {
    const Where w{file};
    objectAt(doc, w);
    onlyKeys(doc, {"skeletons", "meshes", "materials", "sprites"}, w);
    Looks l;
    // Every skeleton's bones: a bone left out turns about the unit's feet.
    const json::Value* skeletons = doc.find("skeletons");
    if (!skeletons) w.fail("has no table of skeletons (\"skeletons\": {\"humanoid\": {BONE: [x, y, z], ...}, ...})");
    const Where sw = w.at("field 'skeletons'");
    objectAt(*skeletons, sw);
    for (const auto& [name, bones] : skeletons->asObject()) {
        const Where at = w.at("skeleton '" + name + "'");
        // The key is wrapped as a JSON string so oneOf can check it like any other name; the index
        // it returns is the row of pivots_.
        const auto s = static_cast<std::size_t>(oneOf(json::Value(name), kSkeletons, sw, "skeleton"));
        objectAt(bones, at);
        for (const auto& [bone, pivot] : bones.asObject()) {
            const auto b = static_cast<std::size_t>(oneOf(json::Value(bone), kBones, at, "bone"));
            l.pivots_[s][b] = vec3(pivot, at.at("bone '" + bone + "'"));
        }
    }
    readTable(doc, "meshes", "mesh", w, l.meshes_, readModel);
    readTable(doc, "materials", "material", w, l.materials_, readFinish);
    readTable(doc, "sprites", "sprite", w, l.sprites_, readSprite);
    return l;
}

// The display name, not the path, opens the error messages.
Looks Looks::fromFile(const std::filesystem::path& path, const std::string& displayName) {
    return fromJson(readJsonFile(path, displayName), displayName);
}

// Count or anything above it gives a default Vec3, so the array is not read out of bounds.
Vec3 Looks::pivot(Skeleton skeleton, Bone bone) const {
    if (skeleton >= Skeleton::Count || bone >= Bone::Count) return {};
    return pivots_[static_cast<std::size_t>(skeleton)][static_cast<std::size_t>(bone)];
}

const Model* Looks::mesh(std::string_view name) const { return lookUp(meshes_, name); }
const Finish* Looks::material(std::string_view name) const { return lookUp(materials_, name); }
const SpriteLook* Looks::sprite(std::string_view name) const { return lookUp(sprites_, name); }
std::vector<std::string> Looks::meshNames() const { return keysOf(meshes_); }
std::vector<std::string> Looks::materialNames() const { return keysOf(materials_); }
std::vector<std::string> Looks::spriteNames() const { return keysOf(sprites_); }

}  // namespace engine::looks
