// The looks data: what a designer writes reads back as the models, finishes and sprites
// the window draws, and a file it cannot use is refused saying where and why.
#include "engine/render/looks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/scene/scene_file.hpp"
#include "tests/support/scenes.hpp"

namespace lookstest {

using engine::looks::Looks;

// Parses the text and hands the tree to Looks::fromJson under the label "looks.json", the prefix
// the refusal test expects on every message. The text has to be valid JSON, since a syntax error
// would stop in the parser before any looks rule is reached.
Looks read(const std::string& text) { return Looks::fromJson(engine::json::parse(text), "looks.json"); }

// A document with these tables' insides.
std::string doc(const std::string& meshes, const std::string& materials = "", const std::string& sprites = "",
                const std::string& skeletons = "") {
    // All four tables are written even when their insides are empty, because a document lacking
    // one is refused and a case would then fail for the wrong reason. Each argument is what goes
    // between a table's braces, so it holds "name": value pairs and no outer braces. Skeletons
    // come last among the parameters but first in the text, so the common calls can leave them
    // out.
    return "{\"skeletons\": {" + skeletons + "}, \"meshes\": {" + meshes + "}, \"materials\": {" + materials +
           "}, \"sprites\": {" + sprites + "}}";
}

TEST(Looks, AModelReadsBackPartByPartWithItsSkeletonAndDefaults) {
    // The three parts of perro cover three cases: one that sets nearly every field, one that gives
    // only its shape and so shows the defaults, and one with a colour in place of a tint. The
    // other meshes cover the two ways of drawing without parts and a model that gives no scale.
    const Looks l = read(doc(
        R"("meshes/perro": {"skeleton": "quadruped", "scale": 2.5, "parts": [
              {"shape": "box", "bone": "head", "position": [0, 0.7, 0.5], "rotation": [-50, 0, 0],
               "size": [0.26, 0.24, 0.28], "tint": "secondary"},
              {"shape": "cone"},
              {"shape": "sphere", "color": "#F0C04080"}]},
           "meshes/muro": {"draw": "level piece"},
           "meshes/gato": {"parts": [{"shape": "box"}]},
           "meshes/caja": {"draw": "collider"})",
        R"("materials/nivel_3": {"emission": 0.1}, "materials/golpe": {"flash": true}, "materials/liso": {})",
        R"("ui/btn_dash": {"style": "round button", "glyph": "»", "color": "#66E6FF"}, "ui/mapa": {})",
        R"("quadruped": {"head": [0, 0.62, 0.34], "tail": [0, 0.6, -0.4]}, "humanoid": {"armR": [0.38, 1.55, 0]})"));
    // Pivots are kept per skeleton: the head is placed only under quadruped and armR only under
    // humanoid, so asking the humanoid for its head must not find the quadruped's.
    EXPECT_EQ(l.pivot(engine::looks::Skeleton::Quadruped, engine::looks::Bone::Head), (engine::Vec3{0, 0.62f, 0.34f}));
    EXPECT_EQ(l.pivot(engine::looks::Skeleton::Humanoid, engine::looks::Bone::ArmR), (engine::Vec3{0.38f, 1.55f, 0}));
    EXPECT_EQ(l.pivot(engine::looks::Skeleton::Humanoid, engine::looks::Bone::Head), (engine::Vec3{}))
        << "a bone left out turns about the feet";
    const engine::looks::Model* perro = l.mesh("meshes/perro");
    ASSERT_NE(perro, nullptr);
    EXPECT_EQ(perro->skeleton, engine::looks::Skeleton::Quadruped);
    EXPECT_FLOAT_EQ(perro->scale, 2.5f);
    EXPECT_FLOAT_EQ(l.mesh("meshes/gato")->scale, 1.0f) << "drawn at its parts' size unless told";
    // Stops the test here on a wrong count, because the lines below index parts 0 to 2 directly.
    ASSERT_EQ(perro->parts.size(), 3u);
    const engine::looks::Part& head = perro->parts[0];
    EXPECT_EQ(head.shape, engine::looks::Shape::Box);
    EXPECT_EQ(head.bone, engine::looks::Bone::Head);
    EXPECT_EQ(head.position, (engine::Vec3{0, 0.7f, 0.5f}));
    EXPECT_EQ(head.rotation, (engine::Vec3{-50, 0, 0}));
    EXPECT_EQ(head.tint, engine::looks::Tint::Secondary);
    const engine::looks::Part& plain = perro->parts[1];
    EXPECT_EQ(plain.bone, engine::looks::Bone::Root);
    EXPECT_EQ(plain.size, (engine::Vec3{1, 1, 1}));
    // With neither tint nor color written, a part takes the primary tint; a color switches it to
    // Fixed, as the third part shows.
    EXPECT_EQ(plain.tint, engine::looks::Tint::Primary);
    EXPECT_EQ(perro->parts[2].tint, engine::looks::Tint::Fixed) << "a colour of its own";
    // The last two digits of #F0C04080 are the alpha: hex 80 is 128, and 128 / 255 is about 0.502.
    // The tolerance allows for float rounding in the division.
    EXPECT_NEAR(perro->parts[2].color.a, 128.0f / 255, 1e-6f);
    EXPECT_FALSE(perro->fromCollider);

    ASSERT_NE(l.mesh("meshes/muro"), nullptr);
    // "level piece" sets both flags while "collider" sets only fromCollider, so code that asks
    // fromCollider catches both kinds, and levelPiece tells them apart.
    EXPECT_TRUE(l.mesh("meshes/muro")->levelPiece && l.mesh("meshes/muro")->fromCollider);
    EXPECT_TRUE(l.mesh("meshes/caja")->fromCollider && !l.mesh("meshes/caja")->levelPiece);
    // An unknown name gives a null pointer, not a default look, so callers have to check before
    // they dereference.
    EXPECT_EQ(l.mesh("meshes/otro"), nullptr);

    EXPECT_FLOAT_EQ(l.material("materials/nivel_3")->emission, 0.1f);
    EXPECT_TRUE(l.material("materials/golpe")->flash);
    // An empty object is a valid finish: the material exists and its flash stays off.
    EXPECT_FALSE(l.material("materials/liso")->flash);
    EXPECT_EQ(l.material("materials/otro"), nullptr);

    EXPECT_EQ(l.sprite("ui/btn_dash")->style, engine::looks::SpriteStyle::RoundButton);
    EXPECT_EQ(l.sprite("ui/btn_dash")->glyph, "»");
    EXPECT_EQ(l.sprite("ui/mapa")->style, engine::looks::SpriteStyle::Panel);
    // The comparison covers order as well as content. The document lists these two names
    // alphabetically, so written order and sorted order agree here.
    EXPECT_EQ(l.spriteNames(), (std::vector<std::string>{"ui/btn_dash", "ui/mapa"}));
}

// One refused document: what labels the row in a failure, and text is an owning string because
// most rows build theirs at run time through doc().
struct Bad {
    const char* what;
    std::string text;
    const char* said;  // a part of the message
};

TEST(Looks, AFileItCannotUseIsRefusedNamingTheLookThePartAndTheField) {
    // Opens a mesh and its parts list without closing either, so each row that uses it ends its
    // own text with "]}" after the last part. The parts in a row are numbered from 0 in the
    // message: in the row with "box" then "boxx", the fault is reported at part 1.
    const std::string part = R"("meshes/m": {"parts": [)";
    // Each row breaks one rule in an otherwise usable document, so the message can only come from
    // that rule. Some values are chosen with care: 1e300 is a fine double but far past what a
    // float holds; seven poly numbers make three and a half corners; the folded polygon turns left
    // at (1, 0) and right at (0.5, 0.2), so it isn't convex; the one on a line never turns at all.
    // "fixed" is refused as a tint because that state is reached only by giving a color.
    const Bad kBad[] = {
        {"not an object", "[]", "looks.json: expected an object, found array"},
        {"a table missing", R"({"skeletons": {}, "meshes": {}, "materials": {}})", "looks.json: has no table of sprites"},
        {"no skeletons", R"({"meshes": {}, "materials": {}, "sprites": {}})", "looks.json: has no table of skeletons"},
        {"an unknown table", R"({"skeletons": {}, "meshes": {}, "materials": {}, "sprites": {}, "sonidos": {}})",
         "'sonidos' is no field of this look"},
        {"a table that is no object", R"({"skeletons": {}, "meshes": [], "materials": {}, "sprites": {}})",
         "field 'meshes': expected an object, found array"},
        {"a skeleton misspelt", doc("", "", "", R"("humanoidd": {})"),
         "field 'skeletons': 'humanoidd' is no skeleton (humanoid, quadruped)"},
        {"a skeleton's bone misspelt", doc("", "", "", R"("humanoid": {"hed": [0, 1, 0]})"),
         "skeleton 'humanoid': 'hed' is no bone"},
        {"a bone's pivot short", doc("", "", "", R"("quadruped": {"head": [0, 1]})"),
         "skeleton 'quadruped': bone 'head': expected [x, y, z]"},
        {"an empty name", doc(R"("": {"draw": "collider"})"), "a look needs a name"},
        {"no parts", doc(R"("meshes/m": {})"), "mesh 'meshes/m': has no parts"},
        {"empty parts", doc(R"("meshes/m": {"parts": []})"), "mesh 'meshes/m': has no parts"},
        {"parts and a collider", doc(R"("meshes/m": {"draw": "collider", "parts": [{"shape": "box"}]})"),
         "a look drawn from its collider has no parts"},
        {"a way to draw misspelt", doc(R"("meshes/m": {"draw": "levelpiece"})"),
         "field 'draw': 'levelpiece' is no way to draw (parts, collider, level piece)"},
        {"a skeleton misspelt", doc(R"("meshes/m": {"skeleton": "human", "parts": [{"shape": "box"}]})"),
         "'human' is no skeleton (humanoid, quadruped)"},
        {"a scale of nothing", doc(R"("meshes/m": {"scale": 0, "parts": [{"shape": "box"}]})"),
         "mesh 'meshes/m': field 'scale': expected a number from 0.1 to 10"},
        {"a scale past reason", doc(R"("meshes/m": {"scale": 40, "parts": [{"shape": "box"}]})"),
         "field 'scale': expected a number from 0.1 to 10"},
        {"a scale of text", doc(R"("meshes/m": {"scale": "2", "parts": [{"shape": "box"}]})"),
         "field 'scale': expected a number, found string"},
        {"a scaled collider", doc(R"("meshes/m": {"draw": "collider", "scale": 2})"),
         "a look drawn from its collider is drawn at its collider's size"},
        {"a part with no shape", doc(part + "{}]}"), "mesh 'meshes/m': part 0: has no shape"},
        {"a shape misspelt", doc(part + R"({"shape": "box"}, {"shape": "boxx"}]})"),
         "mesh 'meshes/m': part 1: field 'shape': 'boxx' is no shape (box, sphere, cylinder, cone, capsule, ramp, disc)"},
        {"a bone misspelt", doc(part + R"({"shape": "box", "bone": "arml"}]})"), "field 'bone': 'arml' is no bone"},
        {"a field misspelt", doc(part + R"({"shape": "box", "colour": "#FFFFFF"}]})"),
         "part 0: 'colour' is no field of this look"},
        {"a short position", doc(part + R"({"shape": "box", "position": [0, 1]}]})"),
         "field 'position': expected [x, y, z]"},
        {"a position of text", doc(part + R"({"shape": "box", "position": [0, "1", 0]}]})"),
         "field 'position': element 1: expected a number, found string"},
        {"a huge number", doc(part + R"({"shape": "box", "position": [0, 1e300, 0]}]})"),
         "element 1: expected a number, found one out of range"},
        {"a flat size", doc(part + R"({"shape": "box", "size": [1, 0, 1]}]})"), "field 'size': every side must be above 0"},
        {"a bad colour", doc(part + R"({"shape": "box", "color": "#GG0000"}]})"),
         "field 'color': expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"#GG0000\""},
        {"a colour as numbers", doc(part + R"({"shape": "box", "color": [1, 0, 0]}]})"),
         "field 'color': expected a colour"},
        {"a tint and a colour", doc(part + R"({"shape": "box", "tint": "secondary", "color": "#FFFFFF"}]})"),
         "a part with a colour of its own takes no tint"},
        {"a tint misspelt", doc(part + R"({"shape": "box", "tint": "fixed"}]})"), "'fixed' is no tint (primary, secondary)"},
        {"an emission past 1", doc("", R"("materials/x": {"emission": 2})"),
         "material 'materials/x': field 'emission': expected a number from 0 to 1"},
        {"a flash that is no bool", doc("", R"("materials/x": {"flash": 1})"), "field 'flash': expected true or false"},
        {"a finish field misspelt", doc("", R"("materials/x": {"color": "#FFFFFF"})"),
         "material 'materials/x': 'color' is no field of this look (emission, flash)"},
        {"a sprite style misspelt", doc("", "", R"("ui/x": {"style": "button"})"),
         "sprite 'ui/x': field 'style': 'button' is no sprite style"},
        {"a glyph too long", doc("", "", R"("ui/x": {"glyph": "a glyph far longer than one"})"),
         "field 'glyph': expected a short text"},
        {"shapes that are no list", doc("", "", R"("ui/x": {"style": "icon", "shapes": {}})"),
         "sprite 'ui/x': field 'shapes': expected an array of shapes"},
        {"an empty list of shapes", doc("", "", R"("ui/x": {"shapes": []})"), "field 'shapes': expected an array of shapes"},
        {"a shape of no kind", doc("", "", R"("ui/x": {"shapes": [{"color": "#FFFFFF"}]})"),
         "sprite 'ui/x': shape 0: needs one of circle, rect, line, poly"},
        {"a shape of two kinds", doc("", "", R"("ui/x": {"shapes": [{"circle": [0.5, 0.5, 0.2], "rect": [0, 0, 1, 1]}]})"),
         "shape 0: needs one of circle, rect, line, poly"},
        {"a kind misspelt", doc("", "", R"("ui/x": {"shapes": [{"circle": [0.5, 0.5, 0.2]}, {"polygon": [0, 0, 1, 0, 1, 1]}]})"),
         "shape 1: needs one of circle, rect, line, poly"},
        {"a field of another kind", doc("", "", R"("ui/x": {"shapes": [{"circle": [0.5, 0.5, 0.2], "width": 0.1}]})"),
         "shape 0: 'width' is no field of this look (circle, ring, color)"},
        {"a circle short", doc("", "", R"("ui/x": {"shapes": [{"circle": [0.5, 0.5]}]})"),
         "shape 0: field 'circle': expected [cx, cy, r]"},
        {"a rect short", doc("", "", R"("ui/x": {"shapes": [{"rect": [0, 0, 1]}]})"), "field 'rect': expected [x, y, w, h]"},
        {"a line of text", doc("", "", R"("ui/x": {"shapes": [{"line": [0, 0, "1", 1], "width": 0.1}]})"),
         "field 'line': element 2: expected a number, found string"},
        {"a line with no width", doc("", "", R"("ui/x": {"shapes": [{"line": [0, 0, 1, 1]}]})"), "a line needs a width"},
        {"a line of no width", doc("", "", R"("ui/x": {"shapes": [{"line": [0, 0, 1, 1], "width": 0}]})"),
         "field 'width': a line's width must be above 0"},
        {"a point past the box", doc("", "", R"("ui/x": {"shapes": [{"rect": [0.5, 0.5, 1.2, 0.2]}]})"),
         "field 'rect': element 2: expected a number from 0 to 1 (the picture's box)"},
        {"a circle of no size", doc("", "", R"("ui/x": {"shapes": [{"circle": [0.5, 0.5, 0]}]})"),
         "a circle's radius must be above 0"},
        {"a flat rect", doc("", "", R"("ui/x": {"shapes": [{"rect": [0.5, 0.5, 0, 0.2]}]})"), "a rect's sides must be above 0"},
        {"a polygon of two corners", doc("", "", R"("ui/x": {"shapes": [{"poly": [0, 0, 1, 1]}]})"),
         "field 'poly': expected 3 to 16 corners"},
        {"a polygon with half a corner", doc("", "", R"("ui/x": {"shapes": [{"poly": [0, 0, 1, 0, 1, 1, 0]}]})"),
         "field 'poly': expected 3 to 16 corners"},
        {"a polygon folded in", doc("", "", R"("ui/x": {"shapes": [{"poly": [0, 0, 1, 0, 0.5, 0.2, 1, 1, 0, 1]}]})"),
         "field 'poly': a polygon must be convex"},
        {"a polygon on a line", doc("", "", R"("ui/x": {"shapes": [{"poly": [0, 0, 0.5, 0.5, 1, 1]}]})"),
         "field 'poly': a polygon must be convex"},
        {"a ring past its size", doc("", "", R"("ui/x": {"shapes": [{"circle": [0.5, 0.5, 0.3], "ring": 2}]})"),
         "shape 0: field 'ring': expected a number from 0 to 1"},
        {"a shape's colour misspelt", doc("", "", R"("ui/x": {"shapes": [{"circle": [0.5, 0.5, 0.3], "color": "red"}]})"),
         "shape 0: field 'color': expected a colour"},
    };
    for (const Bad& b : kBad) {
        // Adds the row's label to any failure inside this pass. The checks below are EXPECTs, so
        // one bad row doesn't hide the rows after it.
        SCOPED_TRACE(b.what);
        try {
            read(b.text);
            // Reached only when read() returns, meaning the document was accepted. Only LoadError
            // is caught, so an exception of another type leaves the loop and fails the test.
            ADD_FAILURE() << "read without a word";
        } catch (const engine::LoadError& e) {
            // Looks for the fragment anywhere in the message, so rows can quote just the part that
            // matters; rewording a message in the reader means updating the rows that quote it.
            EXPECT_NE(std::string(e.what()).find(b.said), std::string::npos) << e.what();
            // rfind with position 0 can match only at the very start, which makes this a
            // starts-with check: every refusal has to open with the file's label, including rows
            // whose fragment leaves it out.
            EXPECT_EQ(std::string(e.what()).rfind("looks.json: ", 0), 0u) << e.what();
        }
    }
}

TEST(Looks, AnIconReadsBackShapeByShapeInItsBox) {
    // One shape of each kind, with the optional fields spread among them, so both the values given
    // and the defaults can be checked.
    const Looks l = read(doc("", "", R"("items/x": {"style": "icon", "color": "#40C080", "shapes": [
        {"circle": [0.5, 0.4, 0.2], "ring": 0.05, "color": "#FF0000"},
        {"rect": [0.1, 0.2, 0.3, 0.4], "round": 0.5, "turn": -30},
        {"line": [0, 0, 1, 1], "width": 0.08},
        {"poly": [0.2, 0.8, 0.8, 0.8, 0.5, 0.2]}]})"));
    using engine::looks::Mark;
    const engine::looks::SpriteLook* s = l.sprite("items/x");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->style, engine::looks::SpriteStyle::Icon);
    ASSERT_EQ(s->shapes.size(), 4u);
    EXPECT_EQ(s->shapes[0].kind, Mark::Kind::Circle);
    // The at list holds the kind's own numbers in the order written, here centre x, centre y and
    // radius, so its meaning and length depend on kind.
    EXPECT_EQ(s->shapes[0].at, (std::vector<float>{0.5f, 0.4f, 0.2f}));
    // A circle's ring is stored in width, the same field that holds a line's thickness further
    // down.
    EXPECT_FLOAT_EQ(s->shapes[0].width, 0.05f);
    EXPECT_EQ(s->shapes[0].color, (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(s->shapes[1].kind, Mark::Kind::Rect);
    EXPECT_FLOAT_EQ(s->shapes[1].round, 0.5f);
    EXPECT_FLOAT_EQ(s->shapes[1].turn, -30);
    // A shape without a color is white; it doesn't copy the sprite's own #40C080.
    EXPECT_EQ(s->shapes[1].color, engine::Color::white());
    EXPECT_EQ(s->shapes[2].kind, Mark::Kind::Line);
    EXPECT_FLOAT_EQ(s->shapes[2].width, 0.08f);
    EXPECT_EQ(s->shapes[3].kind, Mark::Kind::Poly);
    // Corners are stored flat as x, y pairs, so three corners make six numbers.
    EXPECT_EQ(s->shapes[3].at.size(), 6u);
}

TEST(Looks, TheShippedLooksRead) {
    // Reading is most of the test: a shipped file that breaks any rule throws here and fails it.
    // The counts below are lower bounds, so looks can be added without touching them, while losing
    // many at once is noticed.
    const Looks l = Looks::fromFile(testsupport::gameContentDir() / "looks.json", "looks.json");
    EXPECT_GE(l.meshNames().size(), 60u);
    EXPECT_GE(l.materialNames().size(), 70u);
    EXPECT_GE(l.spriteNames().size(), 60u);
}

// How far a model reaches at rest, drawn at its scale: each part's box turned as it is
// turned (round shapes fit inside theirs), so this bounds what the window draws.
struct Extent {
    // Starts inside out, so the first corner added replaces both ends. An extent with nothing
    // added keeps these values, and its height is then -1e9.
    engine::Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    // Grows the box without resetting it, so several models can be added to one extent and
    // measured as a single figure.
    void add(const engine::looks::Model& m) {
        for (const engine::looks::Part& p : m.parts) {
            const engine::Quat turn = engine::Quat::euler(p.rotation);
            for (int c = 0; c < 8; ++c) {
                // The three low bits of c pick the side on x, y and z. For c = 5, bits 0 and 2 are
                // set, giving the corner at +x, -y, +z, half a side from the centre each way.
                const engine::Vec3 corner{(c & 1 ? 0.5f : -0.5f) * p.size.x, (c & 2 ? 0.5f : -0.5f) * p.size.y,
                                          (c & 4 ? 0.5f : -0.5f) * p.size.z};
                // The order matters: the corner is turned about the part's own centre, then moved
                // into place, then scaled about the model's origin. The scale therefore moves
                // parts as well as enlarging them: a centre at y 0.7 with scale 2.5 ends at 1.75.
                const engine::Vec3 at = (p.position + turn * corner) * m.scale;
                lo = {std::min(lo.x, at.x), std::min(lo.y, at.y), std::min(lo.z, at.z)};
                hi = {std::max(hi.x, at.x), std::max(hi.y, at.y), std::max(hi.z, at.z)};
            }
        }
    }
    // Measured up from y = 0, not from the lowest corner, so anything reaching below that level
    // adds nothing.
    float height() const { return hi.y; }
    // Takes the longest of width, height and depth, so a long low body is measured by its length.
    float largest() const { return std::max({hi.x - lo.x, hi.y, hi.z - lo.z}); }
};

TEST(Looks, EveryBossIsAModelOfItsOwnOneAndAHalfToTwoAndAHalfTimesTheWarriorsSize) {
    const Looks l = Looks::fromFile(testsupport::gameContentDir() / "looks.json", "looks.json");
    // The warrior has no single mesh here; the five base pieces are gathered into one extent to
    // stand for the whole figure.
    Extent warrior;
    for (const char* piece : {"meshes/casco_base", "meshes/pechera_base", "meshes/pants_base", "meshes/botas_base",
                              "meshes/guantes_base"}) {
        ASSERT_NE(l.mesh(piece), nullptr) << piece;
        warrior.add(*l.mesh(piece));
    }
    // The height divides every boss's size below, so a tiny or negative one would make the ratios
    // meaningless.
    ASSERT_GT(warrior.height(), 1.5f);
    const char* kBosses[] = {"meshes/jefe_tezcatl", "meshes/jefe_xiuhcoatl", "meshes/jefe_tlaloque",
                             "meshes/jefe_mictlan", "meshes/subjefe_ocelotl", "meshes/subjefe_cuauhtli"};
    // Borrowed pointers into l, which outlives them because both are locals of this test and l
    // isn't changed.
    std::vector<const engine::looks::Model*> seen;
    for (const char* name : kBosses) {
        SCOPED_TRACE(name);
        const engine::looks::Model* m = l.mesh(name);
        ASSERT_NE(m, nullptr);
        Extent e;
        e.add(*m);
        // Compares the boss's longest side with the warrior's height. Beside a warrior 1.8 high, a
        // boss must reach between 2.7 and 4.5.
        const float times = e.largest() / warrior.height();
        EXPECT_GE(times, 1.5f) << "reaches " << e.largest() << " beside the warrior's " << warrior.height();
        EXPECT_LE(times, 2.5f) << "reaches " << e.largest() << " beside the warrior's " << warrior.height();
        // Told apart by shape, not by the renderer's colour: no two share their parts.
        for (const engine::looks::Model* other : seen) {
            // The part counts are compared first, so the loop below can index both lists by the
            // same i; it stops at the first difference. Parts are matched by position in the list
            // on shape, position and size alone, so two bosses that differ only in tint, colour,
            // bone or rotation count as the same model.
            bool same = other->parts.size() == m->parts.size() && other->skeleton == m->skeleton;
            for (std::size_t i = 0; same && i < m->parts.size(); ++i)
                same = m->parts[i].shape == other->parts[i].shape && m->parts[i].position == other->parts[i].position &&
                       m->parts[i].size == other->parts[i].size;
            EXPECT_FALSE(same) << "the same model as another boss's";
        }
        // Added after the comparison, so a model is never held against itself and each pair is
        // compared once.
        seen.push_back(m);
    }
}

}  // namespace lookstest
