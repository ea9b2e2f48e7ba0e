/*
 * Tests the engine's render components by driving them through a World and comparing the state
 * they report. Data tests turn JSON scene text into live objects, then check the loaded tree, a
 * copy made by instantiate, or the error or log lines that bad values produce. Effect, shake and
 * camera tests create components directly and advance the world in steps of kFrame, so expected
 * times and positions are frame counts worked out by hand. Fixtures keep references into their
 * World, so the World must outlive them and a destroyed object's reference must not be used again.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/render/camera.hpp"
#include "engine/render/effects.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/render/render.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "tests/support/scenes.hpp"

namespace {

using engine::CameraImpulseSource;
using engine::Color;
using engine::FollowCamera;
using engine::GameObject;
using engine::ImpulseShape;
using engine::MeshFilter;
using engine::MeshRenderer;
using engine::SkinnedMeshRenderer;
using engine::Vec3;
using engine::VisualEffect;
using engine::World;

constexpr float kFrame = 0.25f;  // exact in binary, so game times compare exactly

// Loads a scene the way a scene load does: built while not live, then switched on.
void loadScene(World& w, const std::string& text) { testsupport::loadSceneText(w, "Test", text, "test.json"); }

// ---- renderers and data files ----

const char* kRigScene = R"({"objects": [
  {"name": "Warrior", "components": [
     {"type": "SkinnedMeshRenderer",
      "fields": {"mesh": "meshes/helmet_01", "material": "materials/level_3", "color": [1, 0.5, 0.25]}}],
   "children": [
     {"name": "Sword", "components": [
        {"type": "MeshFilter", "fields": {"mesh": "meshes/macuahuitl"}},
        {"type": "MeshRenderer", "enabled": false,
         "fields": {"material": "materials/level_1", "color": [0.1, 0.2, 0.3, 0.4]}}]},
     {"name": "Dash", "components": [
        {"type": "VisualEffect", "fields": {"duration": 1.5, "loop": true, "playOnEnable": true}}]},
     {"name": "Rig", "components": [
        {"type": "Camera", "fields": {"fieldOfView": 45, "nearClip": 0.5, "farClip": 200}},
        {"type": "FollowCamera", "fields": {"target": "Warrior/Sword", "offset": [0, 10, -6]}},
        {"type": "CameraImpulseSource",
         "fields": {"sustainTime": 0.3, "decayTime": 0.1, "amplitudeGain": 2, "shape": "Explosion"}}]}]}
]})";

// The same checks for the loaded tree and for a copy of it.
void expectRig(GameObject& warrior) {
    // This helper runs once per tree, so the trace puts the tree's path into each failure and
    // tells which of the two was wrong.
    SCOPED_TRACE(warrior.path());
    auto* skin = warrior.getComponent<SkinnedMeshRenderer>();
    // A failed ASSERT returns from this helper only, which is why the helper must return void. The
    // calling test carries on.
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->mesh(), "meshes/helmet_01");
    EXPECT_EQ(skin->material(), "materials/level_3");
    EXPECT_EQ(skin->color(), Color(1, 0.5f, 0.25f, 1));  // [r, g, b] is opaque
    EXPECT_TRUE(skin->isActiveAndEnabled());

    GameObject* sword = warrior.find("Sword");
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(sword->getComponent<MeshFilter>()->mesh(), "meshes/macuahuitl");
    auto* swordRenderer = sword->getComponent<MeshRenderer>();
    EXPECT_EQ(swordRenderer->material(), "materials/level_1");
    EXPECT_EQ(swordRenderer->color(), Color(0.1f, 0.2f, 0.3f, 0.4f));
    // The switched-off state comes from "enabled": false in the data and has to survive copying as
    // well.
    EXPECT_FALSE(swordRenderer->enabled());
    EXPECT_FALSE(swordRenderer->isActiveAndEnabled());

    auto* dash = warrior.find("Dash")->getComponent<VisualEffect>();
    EXPECT_EQ(dash->duration(), 1.5f);
    EXPECT_TRUE(dash->loop());
    EXPECT_TRUE(dash->playOnEnable());
    EXPECT_TRUE(dash->isPlaying());  // switched on with the scene
    // In the copy, 1 also proves that the play count is not inherited: carrying over the
    // original's count and then playing on enable would give 2.
    EXPECT_EQ(dash->playCount(), 1u);

    GameObject* rig = warrior.find("Rig");
    auto* cam = rig->getComponent<engine::Camera>();
    EXPECT_EQ(cam->fieldOfView(), 45);
    EXPECT_EQ(cam->nearClip(), 0.5f);
    EXPECT_EQ(cam->farClip(), 200);
    auto* follow = rig->getComponent<FollowCamera>();
    // This compares object identity, not names, so a copied camera still aimed at the original's
    // sword fails here.
    EXPECT_EQ(follow->target(), sword);  // inside a copy, the copy's own sword
    EXPECT_EQ(follow->offset(), Vec3(0, 10, -6));
    auto* shaker = rig->getComponent<CameraImpulseSource>();
    EXPECT_EQ(shaker->sustainTime(), 0.3f);
    EXPECT_EQ(shaker->decayTime(), 0.1f);
    EXPECT_EQ(shaker->amplitudeGain(), 2);
    EXPECT_EQ(shaker->shape(), ImpulseShape::Explosion);
}

TEST(Renderers, FieldsLoadFromSceneDataAndCopyThroughInstantiate) {
    World w;
    loadScene(w, kRigScene);
    GameObject* warrior = w.find("Warrior");
    ASSERT_NE(warrior, nullptr);
    expectRig(*warrior);

    // The original stays in the world beside its copy, so a reference that wrongly crosses between
    // the trees would still find a live object. Only the pointer comparison in expectRig exposes
    // it.
    GameObject& copy = w.instantiate(*warrior, Vec3(5, 0, 5));
    expectRig(copy);

    // The copy's state is its own.
    copy.getComponent<SkinnedMeshRenderer>()->setMaterial("materials/level_4");
    // Both writes come after the copy has passed expectRig. The original is then read again, so
    // shared material or colour storage would show up as a changed original.
    copy.getComponent<SkinnedMeshRenderer>()->setColor(Color::clear());
    EXPECT_EQ(warrior->getComponent<SkinnedMeshRenderer>()->material(), "materials/level_3");
    EXPECT_EQ(warrior->getComponent<SkinnedMeshRenderer>()->color(), Color(1, 0.5f, 0.25f, 1));
}

TEST(Renderers, ColorWritesBackAsFourChannels) {
    const engine::TypeInfo* info = engine::TypeRegistry::instance().find("MeshRenderer");
    ASSERT_NE(info, nullptr);
    World w;
    auto& r = w.createObject("R").addComponent<MeshRenderer>();
    // Alpha is left out here and must come back as the fourth channel, 1. The other values are
    // exact in binary, so the written text has no rounding digits.
    r.setColor({0.5f, 0.25f, 1});
    EXPECT_EQ(engine::json::write(info->field("color")->write(r)), "[0.5,0.25,1,1]");
}

TEST(Renderers, SwitchingOffHidesAndBothRendererKindsShareTheBase) {
    World w;
    GameObject& o = w.createObject("Body");
    auto& skin = o.addComponent<SkinnedMeshRenderer>();
    // Looking up the base type must return this very component, which lets callers handle either
    // renderer kind without knowing which one is attached.
    EXPECT_EQ(o.getComponent<engine::Renderer>(), &skin);
    skin.setEnabled(false);
    EXPECT_FALSE(skin.isActiveAndEnabled());
    skin.setEnabled(true);
    EXPECT_TRUE(skin.isActiveAndEnabled());
    // The component's own flag is still on at this point. Switching off the object alone must be
    // enough to make it inactive.
    o.setActive(false);
    EXPECT_FALSE(skin.isActiveAndEnabled());
}

// One malformed component field. The type and field names are placed inside quotes when the scene
// text is built, but the value is inserted as raw JSON.
struct BadField {
    const char* type;
    const char* field;
    // A JSON string needs its own escaped quotes here, as in "\"red\"", while a number or array is
    // written bare.
    const char* value;
    const char* fragment;  // expected in the error message
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the same namespace
// as BadField. Without it, failures would print the parameter as raw bytes.
void PrintTo(const BadField& p, std::ostream* os) { *os << p.type << "." << p.field << " = " << p.value; }

class BadRenderData : public ::testing::TestWithParam<BadField> {};

TEST_P(BadRenderData, IsRejectedNamingFileObjectAndField) {
    const BadField& p = GetParam();
    // For the mesh case this builds {"objects": [{"name": "Thing", "components": [{"type":
    // "MeshFilter", "fields": {"mesh": 7}}]}]}, so the field under test is the only thing wrong
    // with the scene.
    std::string text = std::string(R"({"objects": [{"name": "Thing", "components": [{"type": ")") + p.type +
                       R"(", "fields": {")" + p.field + R"(": )" + p.value + "}}]}]}";
    World w;
    try {
        loadScene(w, text);
        // Reached only if loading did not throw. FAIL records the failure and returns, so an
        // accepted bad value cannot pass unnoticed.
        FAIL() << "loaded " << text;
    } catch (const engine::LoadError& e) {
        std::string m = e.what();
        EXPECT_NE(m.find("test.json"), std::string::npos) << m;
        EXPECT_NE(m.find("Thing"), std::string::npos) << m;
        EXPECT_NE(m.find(std::string("field '") + p.field + "'"), std::string::npos) << m;
        EXPECT_NE(m.find(p.fragment), std::string::npos) << m;
    }
}

// The 2- and 5-element colours sit just outside the accepted lengths of 3 and 4. For shape, one
// case expects the bad name to be echoed and the other expects a valid name to be offered.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadRenderData,
    ::testing::Values(BadField{"MeshRenderer", "color", "[1, 0.5]", "found 2 elements"},
                      BadField{"MeshRenderer", "color", "[1, 0.5, 0.2, 1, 1]", "found 5 elements"},
                      BadField{"SkinnedMeshRenderer", "color", "\"red\"", "found \"red\""},
                      BadField{"MeshRenderer", "color", "[1, \"x\", 0]", "colour element 1"},
                      BadField{"MeshFilter", "mesh", "7", "expected a string"},
                      BadField{"CameraImpulseSource", "shape", "\"Boom\"", "\"Boom\""},
                      BadField{"CameraImpulseSource", "shape", "1", "\"Explosion\""},
                      BadField{"VisualEffect", "loop", "1", "expected a bool"}),
    [](const ::testing::TestParamInfo<BadField>& info) {
        // Type and field repeat across rows, so the index keeps the names unique, as in
        // MeshRenderer_color_0 and MeshRenderer_color_1.
        return std::string(info.param.type) + "_" + info.param.field + "_" + std::to_string(info.index);
    });

// Values of the right type but outside the usable range do not stop the load, unlike the type
// errors in BadRenderData. They are replaced and logged as errors.
TEST(Renderers, NegativeTimesAndBadLensesFromDataAreReportedAndMadeUsable) {
    // The capture has to exist before loadScene, because the errors are logged during the load.
    engine::LogCapture log;
    World w;
    loadScene(w, R"({"objects": [{"name": "Fx", "components": [
        {"type": "VisualEffect", "fields": {"duration": -2}},
        {"type": "CameraImpulseSource", "fields": {"sustainTime": -1, "decayTime": 0.5}},
        {"type": "Camera", "fields": {"fieldOfView": 0, "nearClip": 5, "farClip": 1}}]}]})");
    GameObject* fx = w.find("Fx");
    EXPECT_EQ(fx->getComponent<VisualEffect>()->duration(), 0);
    EXPECT_EQ(fx->getComponent<CameraImpulseSource>()->sustainTime(), 0);
    // The valid time beside the negative one is kept, so the correction applies per field and not
    // to the whole component.
    EXPECT_EQ(fx->getComponent<CameraImpulseSource>()->decayTime(), 0.5f);
    EXPECT_EQ(fx->getComponent<engine::Camera>()->fieldOfView(), 60);
    EXPECT_LT(fx->getComponent<engine::Camera>()->nearClip(), fx->getComponent<engine::Camera>()->farClip());
    // Four errors for five odd-looking numbers: the two negative times, the zero angle, and near 5
    // with far 1, which are wrong only as a pair.
    EXPECT_EQ(log.count(engine::LogLevel::Error), 4u);
    EXPECT_EQ(log.count("Fx"), 4u);
}

// ---- visual effects ----

class Effects : public ::testing::Test {
protected:
    // Declared first because the references below are initialised from it. Members are built in
    // declaration order, so moving it down would use an unbuilt world.
    World w;
    GameObject& obj = w.createObject("Fx");
    VisualEffect& fx = obj.addComponent<VisualEffect>();
};

TEST_F(Effects, PlayStopAndRestart) {
    fx.setDuration(1);
    fx.play();
    EXPECT_TRUE(fx.isPlaying());
    EXPECT_EQ(fx.playCount(), 1u);
    w.step(kFrame);
    w.step(kFrame);
    EXPECT_EQ(fx.elapsed(), 0.5f);

    fx.play();  // already playing: carries on
    EXPECT_EQ(fx.playCount(), 1u);
    EXPECT_EQ(fx.elapsed(), 0.5f);

    fx.restart();  // from the beginning, with a full duration ahead
    EXPECT_EQ(fx.playCount(), 2u);
    EXPECT_EQ(fx.elapsed(), 0);
    w.step(kFrame);
    w.step(kFrame);
    w.step(kFrame);
    EXPECT_TRUE(fx.isPlaying());  // 0.75 s into the second play, 1.25 s after the first began
    // The fourth frame brings elapsed to exactly 1.0, and reaching the duration already ends the
    // play.
    w.step(kFrame);
    EXPECT_FALSE(fx.isPlaying());

    fx.restart();  // also from stopped
    EXPECT_EQ(fx.playCount(), 3u);
    fx.stop();
    EXPECT_FALSE(fx.isPlaying());
    EXPECT_EQ(fx.elapsed(), 0);
    // Stopping an effect that is already stopped must be harmless and must not change the play
    // count.
    fx.stop();
    EXPECT_EQ(fx.playCount(), 3u);
}

TEST_F(Effects, OperationsAreReachableByName) {
    // Animation events and scene bindings call effects by operation name.
    EXPECT_EQ(obj.sendMessage("play"), 1);
    EXPECT_EQ(obj.sendMessage("restart"), 1);
    // The count is 2 because restart begins a new play even while the effect is running, whereas a
    // second play would have left it at 1.
    EXPECT_EQ(fx.playCount(), 2u);
    EXPECT_EQ(obj.sendMessage("stop"), 1);
    EXPECT_FALSE(fx.isPlaying());
}

struct DurationCase {
    float timeScale;
    // A frame adds kFrame times the scale, and the frame that reaches 1 s ends the play. At scale
    // 0.5 that is 0.125 s a frame, so the eighth frame ends it and seven are spent playing.
    int framesPlaying;  // frames of kFrame after play() during which it still plays
};

void PrintTo(const DurationCase& c, std::ostream* os) { *os << "time scale " << c.timeScale; }

class EffectDuration : public ::testing::TestWithParam<DurationCase> {};

TEST_P(EffectDuration, EndsAfterItsDurationOfGameTime) {
    World w;
    w.setTimeScale(GetParam().timeScale);
    auto& fx = w.createObject("Fx").addComponent<VisualEffect>();
    fx.setDuration(1);
    fx.play();
    for (int i = 1; i <= GetParam().framesPlaying; ++i) {
        w.step(kFrame);
        ASSERT_TRUE(fx.isPlaying()) << "frame " << i;
    }
    w.step(kFrame);
    EXPECT_FALSE(fx.isPlaying());
    // Running out resets elapsed to 0 just as stop does, so it does not stay at the duration.
    EXPECT_EQ(fx.elapsed(), 0);
    // One more frame shows that a finished effect does not start again by itself.
    w.step(kFrame);
    EXPECT_FALSE(fx.isPlaying());
    EXPECT_EQ(fx.playCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, EffectDuration,
                         ::testing::Values(DurationCase{1, 3}, DurationCase{0.5f, 7}, DurationCase{2, 1}),
                         [](const ::testing::TestParamInfo<DurationCase>& info) {
                             // Test names may not contain a dot, so the scale becomes a whole
                             // percentage: 0.5 gives scale_50_percent.
                             return "scale_" + std::to_string(static_cast<int>(info.param.timeScale * 100)) +
                                    "_percent";
                         });

TEST_F(Effects, PausedGameHoldsEffects) {
    fx.setDuration(1);
    fx.play();
    w.step(kFrame);
    w.setTimeScale(0);
    // Forty frames would be 10 s at normal speed, far beyond the 1 s duration, but at scale 0 they
    // add no game time.
    for (int i = 0; i < 40; ++i) w.step(kFrame);
    EXPECT_TRUE(fx.isPlaying());
    EXPECT_EQ(fx.elapsed(), kFrame);
}

TEST_F(Effects, LoopingOrDurationlessEffectsPlayUntilStopped) {
    // The fixture's effect is used with its duration never set, which means it has no end.
    VisualEffect& endless = fx;
    auto& looping = w.createObject("Loop").addComponent<VisualEffect>();
    looping.setDuration(1);
    looping.setLoop(true);
    endless.play();
    looping.play();
    for (int i = 0; i < 40; ++i) w.step(kFrame);
    EXPECT_TRUE(endless.isPlaying());
    EXPECT_TRUE(looping.isPlaying());
    // Elapsed counts from the start of the play and does not wrap at each loop: 40 frames of 0.25
    // s give 10, not a value below the 1 s duration.
    EXPECT_EQ(looping.elapsed(), 10);
    looping.stop();
    EXPECT_FALSE(looping.isPlaying());
}

TEST_F(Effects, SwitchingOffStopsAndPlayOnEnableReplaysOnReuse) {
    fx.setPlayOnEnable(true);
    EXPECT_FALSE(fx.isPlaying());  // it was already on when the flag was set
    obj.setActive(false);
    obj.setActive(true);
    EXPECT_TRUE(fx.isPlaying());
    EXPECT_EQ(fx.playCount(), 1u);
    // Moves elapsed away from 0, so the later check for 0 proves that reuse really starts from the
    // beginning.
    w.step(kFrame);

    obj.setActive(false);
    EXPECT_FALSE(fx.isPlaying());
    fx.play();  // nothing shows on a switched-off object
    fx.restart();
    EXPECT_FALSE(fx.isPlaying());
    // Neither call above counts as a play. They also leave nothing pending, since switching on
    // again raises the count by just one.
    EXPECT_EQ(fx.playCount(), 1u);

    obj.setActive(true);  // a pooled effect handed out again plays from the start
    EXPECT_TRUE(fx.isPlaying());
    EXPECT_EQ(fx.elapsed(), 0);
    EXPECT_EQ(fx.playCount(), 2u);

    // Switching off the component alone stops the effect too, even though its object stays active.
    fx.setEnabled(false);
    EXPECT_FALSE(fx.isPlaying());
}

TEST_F(Effects, ACopyStartsStoppedAndPlaysOnItsOwn) {
    fx.setDuration(2);
    fx.play();
    w.step(kFrame);
    GameObject& copy = w.instantiate(obj);
    auto* c = copy.getComponent<VisualEffect>();
    EXPECT_EQ(c->duration(), 2);
    // Settings such as the duration are copied, but the running state is not. The copy would start
    // by itself only with playOnEnable set, as in the rig scene.
    EXPECT_FALSE(c->isPlaying());
    EXPECT_EQ(c->playCount(), 0u);
    EXPECT_TRUE(fx.isPlaying());
}

// ---- camera shakes ----

TEST(CameraImpulse, EachImpulseRecordsTheSettingsOfTheMoment) {
    // Captures from the start so that the test can show impulses log nothing, even one from a
    // disabled source. The negative time is set after that check and is not covered by it.
    engine::LogCapture log;
    World w;
    GameObject& o = w.createObject("Shaker");
    o.transform().setPosition({1, 2, 3});
    auto& src = o.addComponent<CameraImpulseSource>();

    // A skill's shake: bump, 0.2 s held, 0.2 s fading, gain 1.
    src.setSustainTime(0.2f);
    src.setDecayTime(0.2f);
    src.setAmplitudeGain(1);
    src.setShape(ImpulseShape::Bump);
    src.generateImpulse();
    w.step(kFrame);
    w.step(kFrame);

    // An ability's shake with its own values, emitted while the source is switched off.
    src.setSustainTime(0.5f);
    src.setDecayTime(1.5f);
    src.setAmplitudeGain(3);
    src.setShape(ImpulseShape::Explosion);
    src.setEnabled(false);
    src.generateImpulse();

    // The first shake ended at 0.4 s and the world is now at 0.5 s, yet it is still listed. Shakes
    // stay recorded until clearShakes.
    ASSERT_EQ(src.shakes().size(), 2u);
    const engine::Shake& a = src.shakes()[0];
    EXPECT_EQ(a.sustainTime, 0.2f);
    EXPECT_EQ(a.decayTime, 0.2f);
    EXPECT_EQ(a.amplitude, 1);
    EXPECT_EQ(a.shape, ImpulseShape::Bump);
    EXPECT_EQ(a.time, 0);
    EXPECT_EQ(a.position, Vec3(1, 2, 3));
    const engine::Shake& b = src.shakes()[1];
    EXPECT_EQ(b.sustainTime, 0.5f);
    EXPECT_EQ(b.decayTime, 1.5f);
    EXPECT_EQ(b.amplitude, 3);
    EXPECT_EQ(b.shape, ImpulseShape::Explosion);
    EXPECT_EQ(b.time, 0.5);
    // Start 0.5 plus 0.5 held plus 1.5 fading gives 2.5.
    EXPECT_EQ(b.endTime(), 2.5);
    EXPECT_TRUE(log.lines().empty());

    src.setSustainTime(-1);  // a negative time from code is taken as none
    EXPECT_EQ(src.sustainTime(), 0);
    src.clearShakes();
    EXPECT_TRUE(src.shakes().empty());
}

TEST(CameraImpulse, StrengthHoldsThenFadesToNothing) {
    // Starts at 10 with strength 2, holds until 10.2 and fades linearly until 10.6. At 10.5, 0.3
    // of the 0.4 s fade has passed, leaving 2 * (1 - 0.75) = 0.5. The comparison needs a tolerance
    // because 0.2f and 0.4f are not exact.
    const engine::Shake s{0.2f, 0.4f, 2, ImpulseShape::Bump, 10, {}};
    struct Case {
        double at;
        float strength;
    };
    for (Case c : {Case{9.9, 0}, Case{10, 2}, Case{10.2, 2}, Case{10.4, 1}, Case{10.5, 0.5f}, Case{10.6, 0},
                   Case{11, 0}})
        EXPECT_NEAR(s.strengthAt(c.at), c.strength, 1e-5) << "at " << c.at;

    // With no decay the strength drops straight from full to zero, and the fade must not divide by
    // the zero length. The samples avoid 0.1 itself, where rounding would decide the result.
    const engine::Shake instant{0.1f, 0, 1, ImpulseShape::Explosion, 0, {}};
    EXPECT_EQ(instant.strengthAt(0.05), 1);
    EXPECT_EQ(instant.strengthAt(0.11), 0);
}

// ---- follow camera ----

// Moves its object during the frame's updates, as a walking character does.
class Walker : public engine::Component {
public:
    // Moves one unit per frame whatever the frame length, so the hero's x equals the number of
    // frames stepped.
    void onUpdate() override { transform().translate({1, 0, 0}); }
};

class Following : public ::testing::Test {
protected:
    World w;
    // The camera is created first, so its updates would run before the walker's.
    GameObject& rig = w.createObject("Rig");
    FollowCamera& cam = rig.addComponent<FollowCamera>();
    GameObject& hero = w.createObject("Hero");
    void SetUp() override {
        hero.addComponent<Walker>();
        // A height no test expects, so a camera that never moved cannot pass by accident.
        rig.transform().setPosition({0, 50, 0});
        cam.setOffset({0, 10, -6});
        cam.setTarget(&hero);
    }
};

TEST_F(Following, EndsEachFrameAtTheTargetsNewPositionPlusOffset) {
    EXPECT_EQ(cam.target(), &hero);
    w.step(kFrame);
    EXPECT_EQ(hero.transform().position(), Vec3(1, 0, 0));
    EXPECT_EQ(rig.transform().position(), Vec3(1, 10, -6));  // after the walker moved this frame
    w.step(kFrame);
    EXPECT_EQ(rig.transform().position(), Vec3(2, 10, -6));
}

TEST_F(Following, TargetCanBeHandedOverAndBack) {
    GameObject& gate = w.createObject("Gate");
    gate.transform().setPosition({20, -6, 20});
    GameObject* before = cam.target();
    cam.setTarget(&gate);
    w.step(kFrame);
    // Gate position plus offset: (20, -6 + 10, 20 - 6). The camera covers the distance in a single
    // frame, without easing.
    EXPECT_EQ(rig.transform().position(), Vec3(20, 4, 14));
    cam.setTarget(before);
    w.step(kFrame);
    // The hero kept walking during the frame spent on the gate, so x is 2 and not 1.
    EXPECT_EQ(rig.transform().position(), Vec3(2, 10, -6));
}

TEST_F(Following, StaysPutWithoutTargetOrWhileSwitchedOff) {
    w.step(kFrame);
    cam.setEnabled(false);
    w.step(kFrame);
    // The hero is at x = 2 by now, while the camera remains where the first frame left it.
    EXPECT_EQ(rig.transform().position(), Vec3(1, 10, -6));
    cam.setEnabled(true);
    w.step(kFrame);
    // Switched on again, the camera jumps to the hero's current place and does not replay the
    // frame it missed.
    EXPECT_EQ(rig.transform().position(), Vec3(3, 10, -6));

    w.destroy(hero);
    // The target reads as null straight after the destroy, before any step, so the next update has
    // no dead object to follow.
    EXPECT_EQ(cam.target(), nullptr);
    w.step(kFrame);
    EXPECT_EQ(rig.transform().position(), Vec3(3, 10, -6));

    cam.setTarget(nullptr);
    w.step(kFrame);
    EXPECT_EQ(rig.transform().position(), Vec3(3, 10, -6));
}

TEST_F(Following, DestroyedCamerasLeaveTheRig) {
    auto& rigSystem = w.system<engine::CameraRig>();
    EXPECT_EQ(rigSystem.followCameraCount(), 1u);
    w.destroy(rig);
    // The count drops during destroy itself. If removal waited for the next step, the rig system
    // could still reach the destroyed camera in that frame.
    EXPECT_EQ(rigSystem.followCameraCount(), 0u);
    w.step(kFrame);  // nothing left to move, nothing dangling
}

}  // namespace
