// What is drawn and where, without a window: the shapes, what animation states read as,
// what the scene's engine data draws as, and the game screen laid out on windows of other shapes, with where a touch lands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animator.hpp"
#include "engine/effects/particles.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render.hpp"
#include "engine/render/ground_warning.hpp"
#include "engine/scene/assets.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "engine/ui/ui.hpp"
#include "platform/view/looks.hpp"
#include "platform/view/meshes.hpp"
#include "platform/view/pose.hpp"
#include "platform/view/scene_view.hpp"
#include "platform/view/screen_layout.hpp"
#include "platform/view/touch_router.hpp"
#include "tests/support/scenes.hpp"

namespace viewtest {

using platform::Shape;
using engine::Vec3;

// Every facet of every shape faces out, so back-face culling never hides a front.
TEST(Shapes, EveryShapeIsMadeOfWholeTrianglesWithUnitNormalsFacingOut) {
    // Walks the enumerators by number, so Count has to stay last and the values have to run from 0
    // without gaps. A shape added before Count is then tested with no change here.
    for (int s = 0; s < static_cast<int>(Shape::Count); ++s) {
        const Shape shape = static_cast<Shape>(s);
        SCOPED_TRACE(platform::shapeName(shape));
        const platform::MeshData m = platform::buildShape(shape);
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(0u, m.indices.size() % 3);
        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            Vec3 p[3];
            for (int k = 0; k < 3; ++k) {
                // An ASSERT, because the next line reads the vertex at this index and would run
                // past the end of the array if it were too large.
                ASSERT_LT(m.indices[i + static_cast<std::size_t>(k)], m.vertices.size());
                const auto& v = m.vertices[m.indices[i + static_cast<std::size_t>(k)]];
                p[k] = {v.position[0], v.position[1], v.position[2]};
            }
            // The normal of the triangle's first corner stands for the whole facet in the checks
            // below.
            const auto& v = m.vertices[m.indices[i]];
            const Vec3 n{v.normal[0], v.normal[1], v.normal[2]};
            ASSERT_NEAR(1.0f, n.length(), 1e-4f);
            // The winding agrees with the normal...
            EXPECT_GT(dot(cross(p[1] - p[0], p[2] - p[0]), n), 0.0f);
            // ...and, on the closed shapes (all convex), points away from the middle.
            if (shape != Shape::Disc) {
                // Seen from a point inside a convex solid, each face lies on the side its normal
                // points to, so the product is positive. The origin serves as that point except
                // for the ramp: a wedge that is half of a box has its slope through the origin,
                // where the product would be about zero, so a point moved into the solid is used.
                const Vec3 centroid = (p[0] + p[1] + p[2]) / 3.0f;
                EXPECT_GT(dot(n, centroid - (shape == Shape::Ramp ? Vec3{0, -0.2f, 0.1f} : Vec3{})), 0.0f);
            }
            for (const Vec3& q : p) {
                // Shapes fit a box one unit wide, centred on the origin, and the capsule alone may
                // be two units tall. The small allowance is for rounding at the surface.
                EXPECT_LE(std::fabs(q.x), 0.5f + 1e-5f);
                EXPECT_LE(std::fabs(q.y), (shape == Shape::Capsule ? 1.0f : 0.5f) + 1e-5f);
                EXPECT_LE(std::fabs(q.z), 0.5f + 1e-5f);
            }
        }
    }
}

const platform::LookBook& shippedLooks() {
    static platform::LookBook book = [] {
        platform::LookBook b;
        b.of(testsupport::gameContentDir());
        return b;
    }();
    return book;
}

// A tier's material changes how the gear shines, never its colour: each tier shines more
// than the one below it, and a name past the tiers has no finish at all.
TEST(Looks, EquipmentTiersShineMoreTierByTierAndUnknownNamesHaveNoFinish) {
    const platform::LookBook& looks = shippedLooks();
    for (int tier = 2; tier <= 10; ++tier)
        EXPECT_GT(looks.finish("materials/nivel_" + std::to_string(tier)).emission,
                  looks.finish("materials/nivel_" + std::to_string(tier - 1)).emission)
            << "tier " << tier;
    for (const char* unknown : {"materials/nivel_11", "materials/nivel_0", "materials/level_12", "materials/una"}) {
        EXPECT_EQ(nullptr, looks.current().material(unknown)) << unknown;
        EXPECT_EQ(0.0f, looks.finish(unknown).emission) << unknown;
        EXPECT_FALSE(looks.finish(unknown).flash) << unknown;
    }
    EXPECT_TRUE(looks.finish("materials/golpe_blanco").flash) << "the enemies' hit blink";
    EXPECT_TRUE(looks.finish("materials/parpadeo").flash) << "the dog's hit blink";
    EXPECT_TRUE(looks.model("").fromCollider) << "a renderer with no mesh shows its collider";
    EXPECT_EQ(platform::Skeleton::Quadruped, looks.model("meshes/xoloitzcuintle").skeleton);
}

// The warrior's gear takes the colour its template paints it; every colour the warrior's
// template paints keeps to the warrior's own earthy palette (cotton, ochre, jade,
// turquoise, red, gold), so the warrior is never violet or magenta, at any tier.
TEST(Looks, TheWarriorsColoursKeepToTheWarriorsPalette) {
    const std::string file = "templates/warrior.json";
    const engine::json::Value doc = engine::readJsonFile(testsupport::gameContentDir() / file, file);
    int colours = 0;
    std::function<void(const engine::json::Value&)> walk = [&](const engine::json::Value& v) {
        if (v.isArray())
            for (const engine::json::Value& e : v.asArray()) walk(e);
        if (!v.isObject()) return;
        const engine::json::Value* type = v.find("type");
        const engine::json::Value* fields = v.find("fields");
        const engine::json::Value* colour = fields ? fields->find("color") : nullptr;
        if (type && type->isString() && type->asString().find("MeshRenderer") != std::string::npos) {
            ASSERT_TRUE(colour && colour->isString()) << "every renderer of the warrior paints its colour";
            const std::string& hex = colour->asString();
            auto channel = [&](int i) { return static_cast<float>(std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16)) / 255; };
            const engine::Color c{channel(0), channel(1), channel(2), 1};
            ++colours;
            const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
            if (hi - lo >= 0.2f) {  // else near grey: no hue to speak of
                float hue = 0;
                if (hi == c.r) hue = 60 * std::fmod((c.g - c.b) / (hi - lo), 6.0f);
                else if (hi == c.g) hue = 60 * ((c.b - c.r) / (hi - lo) + 2);
                else hue = 60 * ((c.r - c.g) / (hi - lo) + 4);
                if (hue < 0) hue += 360;
                EXPECT_FALSE(hue > 250 && hue < 345) << hex << " has hue " << hue;
            }
        }
        for (const auto& [k, e] : v.asObject()) walk(e);
    };
    walk(doc);
    EXPECT_GE(colours, 8) << "the body's five pieces and the three weapons";
}

// The content's state names, and what a player should see in each.
TEST(Poses, AnimationStatesReadAsWhatTheUnitIsDoing) {
    using platform::Action;
    const std::pair<const char*, Action> cases[] = {
        {"Idle", Action::Idle},        {"Atack1", Action::Combo1},    {"Atack2", Action::Combo2},
        {"Atack3", Action::Combo3},    {"Transicion1", Action::Recover}, {"Dash", Action::Dash},
        {"Stun", Action::Stunned},     {"Aturdido", Action::Stunned}, {"Dead", Action::Dead},
        {"Muerte", Action::Dead},      {"Muerto", Action::Dead},      {"Giro", Action::Spin},
        {"SlashP", Action::Slash},     {"Sol", Action::Leap},         {"Cargar", Action::WindUp},
        {"Lanzar", Action::Cast},      {"Morder", Action::Bite},      {"Atacar", Action::Strike},
        {"Entrada", Action::Arrive},   {"Caminar", Action::Walk},     {"Correr", Action::Walk},
        {"Herido", Action::Stunned},
    };
    // Compared as integers so that a failure prints readable numbers; the state name says which
    // row failed.
    for (auto& [name, action] : cases) EXPECT_EQ(static_cast<int>(action), static_cast<int>(platform::actionOf(name))) << name;

    // Each blow of the combo swings the arm its own way; death lays the body down.
    platform::Motion m;
    // Both blows are posed at this same point of the clip, so any difference between them comes
    // from the action.
    m.clip = 0.6f;
    m.action = Action::Combo1;
    const float first = platform::poseFor(m)[platform::Bone::ArmR].y;
    m.action = Action::Combo2;
    // A product below zero means the two angles have opposite signs and neither is zero, so an arm
    // that does not move fails as well.
    EXPECT_LT(platform::poseFor(m)[platform::Bone::ArmR].y * first, 0.0f) << "opposite sweeps";
    m.action = Action::Dead;
    // The clip is taken to its end here, where the body has finished falling; at 0.6 the turn
    // could still be under way.
    m.clip = 1;
    EXPECT_NEAR(-88.0f, platform::poseFor(m).rootRotation.x, 0.5f);
    m.action = Action::Walk;
    m.stride = 1.57f;
    m.speed = 4;
    const platform::Pose walking = platform::poseFor(m);
    // The product bounds the size of the stride as well as its direction. Legs at 30 and -30 give
    // -900 and pass; 50 and -50 give -2500 and fail as too wide.
    EXPECT_GT(walking[platform::Bone::LegL].x * walking[platform::Bone::LegR].x, -2000.0f);
    EXPECT_LT(walking[platform::Bone::LegL].x * walking[platform::Bone::LegR].x, 0.0f) << "the legs swing apart";
}

// The game screen of the content, on its own.
class Screen : public ::testing::Test {
protected:
    // No scene is loaded and the world is never stepped in these tests: they work on the screen's
    // objects, the layouts built from them and the clicks that come of it.
    Screen() {
        world.setStore(std::make_unique<engine::MemoryStore>());
        world.instantiate(world.assets().templateObject("game_screen"));
    }
    // Returns a reference to the node's own rectangle, so a test that builds the same layout again
    // copies the value first, as the panel test does with the attack button. For a path that is
    // not laid out the test fails and gets an empty rectangle, static so that the reference
    // outlives the call.
    const platform::UiRect& rect(const platform::ScreenLayout& l, const std::string& path) {
        const platform::UiNode* n = l.nodeOf(world.find(path));
        EXPECT_NE(nullptr, n) << path;
        static const platform::UiRect none;
        return n ? n->rect : none;
    }
    engine::World world;
};

// Anything of the engine's can warn of a strike: the view draws only what it is told.
class Warner : public engine::Component, public engine::GroundWarningSource {
public:
    void groundWarnings(double, std::vector<engine::GroundWarning>& out) const override {
        out.push_back({{4, 0.06f, -2}, 1.5f, 0.5f});
    }
};

TEST(SceneData, AMapCameraIsNotTheGamesAndEachGroundWarningIsARingWithAWarningOverIt) {
    engine::World world;
    engine::GameObject& map = world.createObject("Map");
    map.transform().setPosition({0, 40, 0});
    map.addComponent<engine::Camera>();
    map.addComponent<engine::MapCamera>();
    engine::GameObject& eye = world.createObject("Eye");
    eye.transform().setPosition({0, 5, -10});
    eye.addComponent<engine::Camera>();
    world.createObject("Warner").addComponent<Warner>();
    world.step(1.0f / 60);

    platform::SceneView view;
    platform::SceneFrame f;
    view.build(world, 1, false, f);
    ASSERT_TRUE(f.minimap);
    EXPECT_NEAR(40.0f, f.minimap->eye.y, 1e-4f);
    EXPECT_TRUE(f.camera.fromScene);
    EXPECT_NEAR(5.0f, f.camera.eye.y, 1e-4f) << "the game is seen through the other camera";
    const auto& discs = f.blended[static_cast<std::size_t>(Shape::Disc)];
    ASSERT_EQ(2u, discs.size()) << "the ring and its fill";
    ASSERT_EQ(1u, f.labels.size());
    EXPECT_EQ("!", f.labels[0].text);
    EXPECT_NEAR(4.0f, f.labels[0].position.x, 1e-4f);
    EXPECT_NEAR(-2.0f, f.labels[0].position.z, 1e-4f);
}

// A mesh name with no look that gets past the check is drawn as the shape of its
// object's collider, in the renderer's colour, and a known one as its model's parts.
TEST(SceneData, AMeshWithNoLookIsDrawnAsItsCollidersShapeNeverAsAFighter) {
    struct Case {
        const char* mesh;
        std::size_t spheres, boxes;  // instances drawn of each
    };
    const Case kCases[] = {
        {"meshes/guerrero_jaguarr", 1, 0},  // misspelt: the collider, a sphere
        {"", 1, 0},                         // none at all
        {"meshes/pocion", 2, 0},            // the flask and its glint
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.mesh);
        engine::World world;
        world.setContentDir(testsupport::gameContentDir());
        engine::GameObject& o = world.createObject("Cosa");
        o.addComponent<engine::MeshFilter>().setMesh(c.mesh);
        auto& r = o.addComponent<engine::MeshRenderer>();
        r.setMaterial("materials/botin");
        r.setColor({0.2f, 0.4f, 0.6f, 1});
        o.addComponent<engine::SphereCollider>().radius = 0.5f;
        world.step(1.0f / 60);

        platform::SceneView view;
        platform::SceneFrame f;
        view.build(world, 1, false, f);
        const auto& spheres = f.solid[static_cast<std::size_t>(Shape::Sphere)];
        EXPECT_EQ(c.spheres, spheres.size());
        EXPECT_EQ(c.boxes, f.solid[static_cast<std::size_t>(Shape::Box)].size());
        ASSERT_FALSE(spheres.empty());
        EXPECT_EQ((engine::Color{0.2f, 0.4f, 0.6f, 1}), spheres[0].color) << "the renderer's colour, as it stands";
    }
}

// The world's particles are drawn one blended instance each, balls or flat discs by their
// look, and the numbers of blows as labels fading out; the blows' shake moves the drawn
// camera and the hurt flash is handed to the renderer.
TEST(SceneData, ParticlesNumbersShakeAndHurtAreDrawnFromTheWorldsEffects) {
    engine::World world;
    engine::GameObject& eye = world.createObject("Eye");
    eye.transform().setPosition({0, 5, -10});
    eye.addComponent<engine::Camera>();
    auto& particles = world.system<engine::effects::ParticleSystem>();
    particles.setLibrary(engine::effects::EffectLibrary::fromJson(
        engine::json::parse(R"({"effects": {"bolas": {"count": 5, "life": 1, "from": [1, 0.5, 0, 1]},
                                            "suelo": {"count": 3, "life": 1, "flat": true}}})"),
        "effects.json"));
    world.step(1.0f / 60);
    platform::SceneView view;
    platform::SceneFrame f;
    view.build(world, 1, false, f);
    const Vec3 still = f.camera.eye;
    EXPECT_EQ(0u, f.blended[static_cast<std::size_t>(Shape::Sphere)].size());

    particles.emit("bolas", {1, 1, 1});
    particles.emit("suelo", {1, 0, 1});
    particles.number({1, 2, 1}, "12", {1, 1, 1, 1}, 0.3f, 1);
    world.system<engine::effects::ScreenPulse>().shake(0.1f, 0.5f);
    world.system<engine::effects::ScreenPulse>().hurt(1);
    world.step(1.0f / 60);
    view.build(world, 1, false, f);
    EXPECT_EQ(5u, f.blended[static_cast<std::size_t>(Shape::Sphere)].size());
    EXPECT_EQ(3u, f.blended[static_cast<std::size_t>(Shape::Disc)].size());
    ASSERT_EQ(1u, f.labels.size());
    EXPECT_EQ("12", f.labels[0].text);
    EXPECT_GT(f.hurt, 0.5f);
    EXPECT_GT((f.camera.eye - still).length(), 1e-4f) << "the shake moves the drawn camera";
    EXPECT_NEAR(5.0f, eye.transform().position().y, 1e-6f) << "and never the game's own";

    for (int i = 0; i < 70; ++i) world.step(1.0f / 60);
    view.build(world, 1, false, f);
    EXPECT_EQ(0u, f.blended[static_cast<std::size_t>(Shape::Sphere)].size());
    EXPECT_TRUE(f.labels.empty());
    EXPECT_EQ(0, f.hurt);
    EXPECT_NEAR(0.0f, (f.camera.eye - still).length(), 1e-5f);
}

// A hit blink turns a model white at once and fades it back to its colour within a
// fraction of a second, however long the blink's material stays on.
TEST(SceneData, AHitBlinkFadesBackToTheModelsColour) {
    engine::World world;
    world.setContentDir(testsupport::gameContentDir());
    engine::GameObject& o = world.createObject("Cosa");
    o.addComponent<engine::MeshFilter>().setMesh("meshes/pocion");
    auto& r = o.addComponent<engine::MeshRenderer>();
    r.setMaterial("materials/golpe_blanco");
    r.setColor({0.2f, 0.4f, 0.6f, 1});
    world.step(1.0f / 60);
    platform::SceneView view;
    platform::SceneFrame f;
    const auto first = [&] { return f.solid[static_cast<std::size_t>(Shape::Sphere)].at(0).color; };
    view.build(world, 1, false, f);
    EXPECT_EQ((engine::Color{1, 1, 1, 1}), first());
    for (int i = 0; i < 4; ++i) world.step(1.0f / 60);
    view.build(world, 1, false, f);
    const engine::Color fading = first();
    EXPECT_LT(fading.r, 1.0f);
    EXPECT_GT(fading.r, 0.2f);
    for (int i = 0; i < 10; ++i) {
        world.step(1.0f / 60);
        view.build(world, 1, false, f);
    }
    EXPECT_EQ((engine::Color{0.2f, 0.4f, 0.6f, 1}), first()) << "still white long after the blow";
    // A blink that comes again starts white again.
    r.setMaterial("materials/botin");
    world.step(1.0f / 60);
    view.build(world, 1, false, f);
    r.setMaterial("materials/golpe_blanco");
    world.step(1.0f / 60);
    view.build(world, 1, false, f);
    EXPECT_EQ((engine::Color{1, 1, 1, 1}), first());
}

// A look drawn bigger than its parts (a boss's) stands that much taller about its feet,
// with its bar over its head and a shadow as wide; its collider stays as it is.
TEST(SceneData, AScaledLookDrawsItsUnitTallerWithItsBarAboveAndItsShadowWider) {
    struct Case {
        const char* mesh;
        float scale;  // the look's, as content/looks.json writes it
    };
    const Case kCases[] = {{"meshes/guerrero_jaguar", 1}, {"meshes/jefe_tlaloque", 0}};
    const platform::LookBook& looks = shippedLooks();
    float plainTop = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.mesh);
        const float scale = c.scale > 0 ? c.scale : looks.model(c.mesh).scale;
        engine::World world;
        world.setContentDir(testsupport::gameContentDir());
        engine::GameObject& unit = world.createObject("Jefe");
        unit.transform().setPosition({2, 0, 5});
        unit.addComponent<engine::Animator>();
        unit.addComponent<engine::CapsuleCollider>().radius = 0.5f;
        engine::GameObject& body = unit.createChild("Modelo");
        body.addComponent<engine::SkinnedMeshRenderer>().setMesh(c.mesh);
        engine::GameObject& bar = unit.createChild("BarraVida");
        bar.transform().setLocalPosition({0, 3.2f, 0});
        bar.addComponent<engine::Canvas>();
        bar.createChild("Relleno").addComponent<engine::Image>();
        world.step(1.0f / 60);

        platform::SceneView view;
        platform::SceneFrame f;
        view.build(world, 1, false, f);
        float top = 0;
        for (const auto& list : f.solid)
            for (const platform::Instance& i : list) top = std::max(top, i.model.point({0, 0.5f, 0}).y);
        if (c.scale == 1) plainTop = top;
        else EXPECT_GT(top, plainTop * 1.4f) << "the boss towers over a fighter of the warrior's size";
        ASSERT_EQ(1u, f.bars.size());
        EXPECT_NEAR(3.2f * scale, f.bars[0].position.y, 1e-3f) << "the bar rides over the head, however tall";
        float shadow = 0;
        for (const platform::Instance& i : f.blended[static_cast<std::size_t>(Shape::Disc)])
            if (i.color.r == 0) shadow = std::max(shadow, i.model.point({0.5f, 0, 0}).x - i.model.point({0, 0, 0}).x);
        EXPECT_NEAR(0.65f * scale, shadow, 1e-3f);
        EXPECT_FLOAT_EQ(0.5f, unit.getComponent<engine::CapsuleCollider>()->radius);
    }
}

TEST_F(Screen, ItFitsTheWindowAndEachButtonKeepsToItsNearerEdge) {
    platform::ScreenLayout design, wide;
    design.build(world, 1920, 1080);
    EXPECT_FLOAT_EQ(1.0f, design.scale());
    EXPECT_FLOAT_EQ(1700, rect(design, "Canvas/BtnAtaque").x);
    EXPECT_FLOAT_EQ(840, rect(design, "Canvas/BtnAtaque").y);
    EXPECT_FLOAT_EQ(180, rect(design, "Canvas/BtnAtaque").w);

    // A phone wider than the design: the same height, 480 pixels more across.
    wide.build(world, 2400, 1080);
    EXPECT_FLOAT_EQ(2400 - (1920 - 1700), rect(wide, "Canvas/BtnAtaque").x) << "the right-hand buttons stay at the right";
    EXPECT_FLOAT_EQ(60, rect(wide, "Canvas/Joystick").x) << "the stick stays at the left";
    EXPECT_FLOAT_EQ(wide.height() - (1080 - 700), rect(wide, "Canvas/Joystick").y) << "and at the bottom";
    EXPECT_EQ(nullptr, wide.nodeOf(world.find("Canvas/GameOver"))) << "a hidden panel is not laid out";
    world.find("Canvas/GameOver")->setActive(true);
    wide.build(world, 2400, 1080);
    EXPECT_FLOAT_EQ(2400, rect(wide, "Canvas/GameOver").w) << "a panel as wide as the design spans the window";
}

TEST_F(Screen, APanelTakesTheTouchesOverTheButtonsBehindIt) {
    platform::ScreenLayout l;
    // Half the design size in both directions, so the button that starts at 1700 across in the
    // design starts at 850 here. Hits are asked for in these window pixels.
    l.build(world, 960, 540);
    const platform::UiRect attack = rect(l, "Canvas/BtnAtaque");
    EXPECT_EQ(world.find("Canvas/BtnAtaque")->getComponent<engine::Button>(), l.hit(attack.centerX(), attack.centerY()).button);
    EXPECT_EQ(nullptr, l.hit(480, 270).button) << "the open sand between the widgets";

    // The attack rectangle was taken before the panel appeared, so the same point is asked about
    // twice, first with the button on top and then with the panel over it.
    world.find("Canvas/Pausa")->setActive(true);
    l.build(world, 960, 540);
    const auto h = l.hit(attack.centerX(), attack.centerY());
    // An ASSERT, because the next line goes through the node.
    ASSERT_NE(nullptr, h.node);
    EXPECT_EQ("Pausa", h.node->object->name()) << "the panel's picture is on top";
    EXPECT_EQ(nullptr, h.button);
    EXPECT_FALSE(l.pressButtonFor("BtnAtackBasic")) << "a key cannot press a button under the panel either";
    // The resume button is a child of the panel and comes out above its picture, so the panel
    // blocks what is behind it but not its own buttons.
    const platform::UiRect resume = rect(l, "Canvas/Pausa/BtnReanudar");
    EXPECT_EQ(world.find("Canvas/Pausa/BtnReanudar")->getComponent<engine::Button>(),
              l.hit(resume.centerX(), resume.centerY()).button);
}

TEST_F(Screen, TheRouterKeepsEachFingerOnWhatItFirstTouched) {
    platform::ScreenLayout l;
    l.build(world, 1920, 1080);
    platform::TouchRouter touches;
    auto* stick = world.find("Canvas/Joystick")->getComponent<engine::Joystick>();
    auto* pause = world.find("Canvas/BtnPausa")->getComponent<engine::Button>();
    const platform::UiRect s = rect(l, "Canvas/Joystick"), p = rect(l, "Canvas/BtnPausa");

    touches.down(l, 1, s.centerX(), s.centerY());
    // The stick reads its full value at half its width from the centre, so a quarter of the width
    // to the left gives -0.5.
    touches.move(l, 1, s.centerX() - s.w / 4, s.centerY());
    EXPECT_NEAR(-0.5f, stick->horizontal(), 1e-4f);
    touches.down(l, 2, p.centerX(), p.centerY());
    EXPECT_TRUE(touches.held(pause));
    touches.move(l, 1, p.centerX(), p.centerY());  // the stick's finger slides onto the pause button
    // The pause button may lie in any direction from the stick, so the length of both axes
    // together is checked: 1 means the stick is held at its rim however far the finger goes.
    EXPECT_NEAR(1.0f, std::hypot(stick->horizontal(), stick->vertical()), 1e-4f) << "still the stick's, at its rim";

    touches.up(l, 2, p.x - 50, p.y + 200);  // lifted off the button: no click
    EXPECT_EQ(1.0f, world.time().timeScale);
    // A new finger that goes down and up over the button clicks it. The click takes effect within
    // up itself, since no world step comes before the time scale is read.
    touches.down(l, 3, p.centerX(), p.centerY());
    touches.up(l, 3, p.centerX(), p.centerY());
    EXPECT_EQ(0.0f, world.time().timeScale) << "lifted over it: the pause button's click";
    // This finger also lifts over the pause button, but it belongs to the stick, so it is the
    // stick that is let go.
    touches.up(l, 1, p.centerX(), p.centerY());
    EXPECT_EQ(0.0f, stick->horizontal()) << "the stick rests once its finger lifts";
    EXPECT_EQ(0u, touches.fingerCount());
}

}  // namespace viewtest
