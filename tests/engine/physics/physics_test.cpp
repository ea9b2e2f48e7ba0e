/*
 * Checks the physics in layers: bare shape geometry first, then bodies and contacts, trigger
 * notifications, scene queries, and loading from data. Most tests build objects in a World through
 * the PhysicsTest helpers, run frames of one physics step each, and compare positions or the log
 * that Recorder components write. Moves asked for with movePosition wait for the next physics
 * step, and trigger enters and exits are delivered in that step, so a test usually asks, runs a
 * frame and then reads. Walker and Hook act from inside a frame, where the order of phases
 * matters.
 */
#include "engine/physics/physics.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/physics/physics_geometry.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"

namespace {

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::Collider;
using engine::GameObject;
using engine::PhysicsWorld;
using engine::Quat;
using engine::Rigidbody;
using engine::RigidbodyConstraints;
using engine::SphereCollider;
using engine::Vec3;
namespace geo = engine::geometry;

constexpr float kStep = 0.02f;  // the world's default physics step; one per frame below

// Writes "Object+Other" for an enter and "Object-Other" for an exit, and runs the
// test's reaction, if any, after writing.
class Recorder : public engine::Component {
public:
    // Borrowed from the fixture or the test body. While it is null nothing is written, but the
    // reactions below still run.
    std::vector<std::string>* log = nullptr;
    std::function<void(Collider&)> onEnter, onExit;

    // The log line comes first because a reaction may destroy or switch off either object, and the
    // order of lines is what the tests compare.
    void onTriggerEnter(Collider& other) override {
        if (log) log->push_back(gameObject().name() + "+" + other.gameObject().name());
        if (onEnter) onEnter(other);
    }
    void onTriggerExit(Collider& other) override {
        if (log) log->push_back(gameObject().name() + "-" + other.gameObject().name());
        if (onExit) onExit(other);
    }
};

// Walks like the warrior: a movePosition every physics step.
class Walker : public engine::Component {
public:
    // In units per second; each step asks for speed times the fixed step, so 4 units/s moves 0.08
    // in a step of 0.02.
    Vec3 speed;
    void onFixedUpdate() override {
        // Needs a Rigidbody on the same object, since the result is used without a check.
        auto* rb = getComponent<Rigidbody>();
        rb->movePosition(rb->position() + speed * world().time().fixedDeltaTime);
    }
};

// Runs a function in one of the frame's phases, once.
class Hook : public engine::Component {
public:
    // Each is emptied before it is called. The function therefore runs once, and the local copy
    // keeps it alive even if it destroys the object that owns this hook.
    std::function<void()> fixed, update;
    void onFixedUpdate() override {
        if (auto f = std::exchange(fixed, nullptr)) f();
    }
    void onUpdate() override {
        if (auto f = std::exchange(update, nullptr)) f();
    }
};

// Gives each test a fresh world and an empty log. The helpers build static boxes and floating
// spheres around the same few sizes, so the expected positions can be worked out by hand.
class PhysicsTest : public ::testing::Test {
protected:
    engine::World w;
    std::vector<std::string> log;

    PhysicsWorld& physics() { return w.system<PhysicsWorld>(); }
    // Each frame lasts exactly one physics step, so n frames are n steps and 50 of them make a
    // second.
    void frames(int n) {
        for (int i = 0; i < n; ++i) w.step(kStep);
    }

    // The size is the full edge length: a box 1 wide at x = 6.5 has its face at x = 6. Without a
    // Rigidbody added later it is static.
    GameObject& box(const std::string& name, Vec3 pos, Vec3 size, bool trigger = false) {
        auto& o = w.createObject(name);
        o.transform().setPosition(pos);
        auto& c = o.addComponent<BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        return o;
    }
    // One unit thick and centred at -0.5, which puts its top at y = 0. The rest heights in the
    // tests count from there.
    GameObject& ground() { return box("Ground", {0, -0.5f, 0}, {40, 1, 40}); }

    // A sphere body; floating unless told otherwise.
    GameObject& ball(const std::string& name, Vec3 pos, Vec3 velocity = {}, bool gravity = false) {
        // The radius is 0.5, so a ball rests on the ground with its centre at 0.5 and touches a
        // wall half a unit away.
        auto& o = w.createObject(name);
        o.transform().setPosition(pos);
        o.addComponent<SphereCollider>().radius = 0.5f;
        auto& rb = o.addComponent<Rigidbody>();
        rb.useGravity = gravity;
        rb.velocity = velocity;
        return o;
    }
    // Returns the recorder so that a test can attach a reaction in the same statement.
    Recorder& record(GameObject& o) {
        auto& r = o.addComponent<Recorder>();
        r.log = &log;
        return r;
    }
    // Hands over the log and leaves it empty, so each comparison covers just what happened since
    // the last take().
    std::vector<std::string> take() { return std::exchange(log, {}); }
};

using Log = std::vector<std::string>;

// ---- shapes ----

TEST(PhysicsGeometry, PenetrationGivesTheShortestWayOut) {
    // A geometry box is a centre, three axes and half extents, so this one reaches from -1 to 1,
    // unlike a BoxCollider's size.
    const geo::Box unit{{0, 0, 0}, {Vec3::right(), Vec3::up(), Vec3::forward()}, {1, 1, 1}};
    const Quat turn = Quat::euler(0, 45, 0);
    // Turned by 45 degrees, its vertical edges reach the square root of 2, about 1.414, along X
    // and Z, while its faces stay 1 from the centre.
    const geo::Box turned{{0, 0, 0}, {turn * Vec3::right(), turn * Vec3::up(), turn * Vec3::forward()}, {1, 1, 1}};
    // The normal is the way the first shape must move to leave the second, and depth is how far.
    // Swapping the two flips the normal, as the box and sphere cases show.
    struct Case {
        const char* what;
        geo::Shape first, second;
        Vec3 normal;
        float depth;
    };
    // Outside the box, depth is the radius less the gap: a centre at 1.4 is 0.4 above the top,
    // leaving 0.1. Inside, the way to the face is added: 0.8 is 0.2 from the +X face, giving 0.2 +
    // 0.5 = 0.7. For the edge case the gap is the diagonal, 0.3 times the square root of 2.
    // Crossed capsules compare the gap of 0.5 between their cores with the radii's sum of 0.6.
    const Case cases[] = {
        {"sphere resting into a box top", geo::Shape::ofRounded({{0, 1.4f, 0}, {0, 1.4f, 0}, 0.5f}),
         geo::Shape::ofBox(unit), {0, 1, 0}, 0.1f},
        {"sphere centre inside, near the +X face", geo::Shape::ofRounded({{0.8f, 0, 0}, {0.8f, 0, 0}, 0.5f}),
         geo::Shape::ofBox(unit), {1, 0, 0}, 0.7f},
        {"sphere over a box edge", geo::Shape::ofRounded({{1.3f, 1.3f, 0}, {1.3f, 1.3f, 0}, 0.5f}),
         geo::Shape::ofBox(unit), Vec3{1, 1, 0}.normalized(), 0.5f - 0.3f * std::sqrt(2.0f)},
        {"upright capsule sunk into a floor", geo::Shape::ofRounded({{0, 1.3f, 0}, {0, 3, 0}, 0.5f}),
         geo::Shape::ofBox(unit), {0, 1, 0}, 0.2f},
        {"lying capsule against a wall", geo::Shape::ofRounded({{-1.2f, 0, -3}, {-1.2f, 0, 3}, 0.5f}),
         geo::Shape::ofBox(unit), {-1, 0, 0}, 0.3f},
        {"capsule core through the box", geo::Shape::ofRounded({{0.7f, -3, 0}, {0.7f, 3, 0}, 0.5f}),
         geo::Shape::ofBox(unit), {1, 0, 0}, 0.8f},
        {"box pushed out of a box it sits on", geo::Shape::ofBox({{0, 1.9f, 0}, {Vec3::right(), Vec3::up(), Vec3::forward()}, {1, 1, 1}}),
         geo::Shape::ofBox(unit), {0, 1, 0}, 0.1f},
        {"box pushed out of a sphere", geo::Shape::ofBox(unit), geo::Shape::ofRounded({{0, 1.4f, 0}, {0, 1.4f, 0}, 0.5f}),
         {0, -1, 0}, 0.1f},
        {"sphere against a turned box's edge", geo::Shape::ofRounded({{1.6f, 0, 0}, {1.6f, 0, 0}, 0.5f}),
         geo::Shape::ofBox(turned), {1, 0, 0}, 0.5f - (1.6f - std::sqrt(2.0f))},
        {"sphere against a turned box's face", geo::Shape::ofRounded({{0.9f, 0, 0.9f}, {0.9f, 0, 0.9f}, 0.5f}),
         geo::Shape::ofBox(turned), Vec3{1, 0, 1}.normalized(), 0.5f - (0.9f * std::sqrt(2.0f) - 1)},
        {"two spheres", geo::Shape::ofRounded({{0.8f, 0, 0}, {0.8f, 0, 0}, 0.5f}),
         geo::Shape::ofRounded({{0, 0, 0}, {0, 0, 0}, 0.5f}), {1, 0, 0}, 0.2f},
        {"crossed capsules", geo::Shape::ofRounded({{-2, 0.5f, 0}, {2, 0.5f, 0}, 0.3f}),
         geo::Shape::ofRounded({{0, 0, -2}, {0, 0, 2}, 0.3f}), {0, 1, 0}, 0.1f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        geo::Penetration p;
        // Stops this test on a miss, since the depth and normal are compared only after a reported
        // overlap.
        ASSERT_TRUE(geo::penetrate(c.first, c.second, p));
        EXPECT_NEAR(p.depth, c.depth, 1e-4f);
        EXPECT_NEAR(p.normal.x, c.normal.x, 1e-4f);
        EXPECT_NEAR(p.normal.y, c.normal.y, 1e-4f);
        EXPECT_NEAR(p.normal.z, c.normal.z, 1e-4f);
    }
}

TEST(PhysicsGeometry, SeparatedOrTouchingShapesDoNotOverlap) {
    const geo::Box unit{{0, 0, 0}, {Vec3::right(), Vec3::up(), Vec3::forward()}, {1, 1, 1}};
    const Quat turned = Quat::euler(0, 45, 0);
    const geo::Box diamond{{2.8f, 0, 0}, {turned * Vec3::right(), turned * Vec3::up(), turned * Vec3::forward()}, {1, 1, 1}};
    // The sphere's lowest point is exactly at the box top, and touching doesn't count as
    // overlapping.
    EXPECT_FALSE(geo::overlap(geo::Shape::ofRounded({{0, 1.5f, 0}, {0, 1.5f, 0}, 0.5f}), geo::Shape::ofBox(unit)));
    // The bounds overlap, as the sphere reaches down to 0.9 on both axes, but the nearest edge is
    // 0.4 times the square root of 2 away, about 0.566, more than the radius.
    EXPECT_FALSE(geo::overlap(geo::Shape::ofRounded({{1.4f, 1.4f, 0}, {1.4f, 1.4f, 0}, 0.5f}), geo::Shape::ofBox(unit)));
    // The turned box's corner reaches x = 2.8 - 1.414; its bounds overlap the unit box, the box does not.
    EXPECT_FALSE(geo::overlap(geo::Shape::ofBox(diamond), geo::Shape::ofBox(unit)));
    // The same turned box half a unit closer: its corner now reaches 2.3 - 1.414 = 0.886, inside
    // the unit box.
    EXPECT_TRUE(geo::overlap(geo::Shape::ofBox({{2.3f, 0, 0}, diamond.axis[0], diamond.axis[1], diamond.axis[2], {1, 1, 1}}),
                             geo::Shape::ofBox(unit)));
}

TEST(PhysicsGeometry, SegmentToBoxDistanceMatchesDenseSampling) {
    const Vec3 half{1, 0.5f, 2};
    // Besides plain crossings, these include a segment of zero length and one that starts inside
    // the box, where the distance is zero.
    const Vec3 segments[][2] = {{{3, 3, 3}, {-3, 2, 1}}, {{2, -2, 0}, {2, 2, 0}}, {{-4, 0.7f, -4}, {4, 0.7f, 5}},
                                {{1.5f, 1.5f, 2.5f}, {1.5f, 1.5f, 2.5f}}, {{0, 0, 0}, {5, 5, 5}}};
    for (auto& s : segments) {
        Vec3 onSeg, onBox;
        // The box is centred on the origin along the axes, and the result is a squared distance,
        // as the comparison with sqrLength() below requires.
        float got = geo::closestSegmentBox(s[0], s[1], half, onSeg, onBox);
        float best = 1e30f;
        for (int i = 0; i <= 4000; ++i) {
            Vec3 p = lerp(s[0], s[1], i / 4000.0f);
            // Clamping each coordinate gives the box point nearest to p, so only the place along
            // the segment has to be sampled.
            Vec3 q{std::clamp(p.x, -half.x, half.x), std::clamp(p.y, -half.y, half.y), std::clamp(p.z, -half.z, half.z)};
            best = std::min(best, (p - q).sqrLength());
        }
        // Sampling can miss the true nearest place slightly, hence a wider tolerance than the one
        // for the returned points, which must themselves lie that far apart.
        EXPECT_NEAR(got, best, 1e-3f);
        EXPECT_NEAR((onSeg - onBox).sqrLength(), got, 1e-4f);
    }
}

TEST(PhysicsGeometry, RaysHitTheNearSurfaceAndNotFromInside) {
    const geo::Box unit{{0, 0, 0}, {Vec3::right(), Vec3::up(), Vec3::forward()}, {1, 1, 1}};
    const geo::Shape capsule = geo::Shape::ofRounded({{5, -1, 0}, {5, 1, 0}, 0.5f});
    float d;
    Vec3 n;
    // The near face is at x = -1, four units from the start, so a limit of 3.9 below finds
    // nothing. A ray that starts inside the box reports no hit at all.
    ASSERT_TRUE(geo::raycast(geo::Shape::ofBox(unit), {-5, 0.2f, 0}, {1, 0, 0}, 100, d, n));
    EXPECT_NEAR(d, 4, 1e-5f);
    EXPECT_EQ(n, Vec3(-1, 0, 0));
    EXPECT_FALSE(geo::raycast(geo::Shape::ofBox(unit), {-5, 0.2f, 0}, {1, 0, 0}, 3.9f, d, n));
    EXPECT_FALSE(geo::raycast(geo::Shape::ofBox(unit), {0, 0, 0}, {1, 0, 0}, 100, d, n));
    ASSERT_TRUE(geo::raycast(capsule, {5, 10, 0}, {0, -1, 0}, 100, d, n));  // onto the top cap
    // The core ends at y = 1 and the cap adds the radius, so the top is at 1.5, and 10 - 1.5 =
    // 8.5.
    EXPECT_NEAR(d, 8.5f, 1e-4f);
    ASSERT_TRUE(geo::raycast(capsule, {0, 0.5f, 0}, {1, 0, 0}, 100, d, n));  // onto the side
    EXPECT_NEAR(d, 4.5f, 1e-4f);
    EXPECT_NEAR(n.x, -1, 1e-4f);
}

// ---- bodies and contacts ----

TEST_F(PhysicsTest, FallingBodiesComeToRestOnTheGround) {
    ground();
    struct Case {
        const char* name;
        std::function<void(GameObject&)> shape;
        float restHeight;  // of the object's origin
    };
    // The rest height is the distance from the collider's lowest point up to the object's origin.
    // A default sphere of radius 0.5 under a scale of 2 gives 1.0, and one whose centre sits 0.5
    // above the origin gives 0.
    const Case cases[] = {
        {"Capsule", [](GameObject& o) { o.addComponent<CapsuleCollider>(); }, 1.0f},
        {"Sphere", [](GameObject& o) { o.addComponent<SphereCollider>().radius = 0.3f; }, 0.3f},
        {"ScaledSphere", [](GameObject& o) { o.addComponent<SphereCollider>(); o.transform().setLocalScale({2, 2, 2}); }, 1.0f},
        {"Crate", [](GameObject& o) { o.addComponent<BoxCollider>().size = {1, 0.6f, 1}; }, 0.3f},
        {"Offset", [](GameObject& o) { o.addComponent<SphereCollider>().center = {0, 0.5f, 0}; }, 0.0f},
    };
    std::vector<GameObject*> bodies;
    float x = -10;
    for (auto& c : cases) {
        auto& o = w.createObject(c.name);
        // The first body starts at x = -6 and the next ones 4 apart, so they fall side by side
        // without meeting and stay over the ground.
        o.transform().setPosition({x += 4, 3, 0});
        c.shape(o);
        o.addComponent<Rigidbody>();
        bodies.push_back(&o);
    }
    // Three seconds, well past a fall of under 3 units, which takes less than 0.8 s.
    frames(150);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_NEAR(bodies[i]->transform().position().y, cases[i].restHeight, 2e-3f);
        EXPECT_NEAR(bodies[i]->getComponent<Rigidbody>()->velocity.y, 0, 1e-4f);
    }
    // And stays there instead of creeping in.
    frames(500);
    for (std::size_t i = 0; i < bodies.size(); ++i)
        EXPECT_NEAR(bodies[i]->transform().position().y, cases[i].restHeight, 2e-3f) << cases[i].name;
}

TEST_F(PhysicsTest, WallsStopBodiesPushedOrWalkedIntoThem) {
    ground();
    box("Wall", {6.5f, 2, 0}, {1, 4, 20});  // its face at x = 6
    auto& pushed = ball("Pushed", {0, 0.5f, -3}, {8, 0, 0}, true);
    // With 0.6 friction a body at 8 units/s slides 64 / (2 * 0.6 * 9.81), about 5.4 units, just
    // short of the 5.5 it needs to touch the wall.
    pushed.getComponent<Collider>()->friction = 0;
    auto& walker = w.createObject("Walker");
    walker.transform().setPosition({0, 1, 3});
    walker.addComponent<CapsuleCollider>();
    walker.addComponent<Rigidbody>();
    // Asks for 12 units in three seconds, so it keeps walking into the wall long after it has
    // arrived. Its y and z below must not drift from that.
    walker.addComponent<Walker>().speed = {4, 0, 0};
    frames(150);
    EXPECT_NEAR(pushed.transform().position().x, 5.5f, 1e-3f);
    EXPECT_NEAR(pushed.getComponent<Rigidbody>()->velocity.x, 0, 1e-4f);
    EXPECT_NEAR(walker.transform().position().x, 5.5f, 1e-3f);
    EXPECT_NEAR(walker.transform().position().y, 1.0f, 2e-3f);
    EXPECT_NEAR(walker.transform().position().z, 3.0f, 1e-4f);
}

TEST_F(PhysicsTest, FrictionStopsASlidingBodyUnlessBothSurfacesAreSlippery) {
    auto& g = ground();
    auto& slider = ball("Slider", {0, 0.5f, 0}, {1, 0, 0}, true);
    frames(50);  // 0.6 friction under 9.81 gravity stops 1 unit/s within a fifth of a second
    // Exactly zero: friction may take away the sideways speed but must not leave a rest or turn it
    // round. The slide is about 1 / (2 * 5.886) = 0.085 units, inside the range below.
    EXPECT_EQ(slider.getComponent<Rigidbody>()->velocity.x, 0);
    const float stoppedAt = slider.transform().position().x;
    EXPECT_GT(stoppedAt, 0.05f);
    EXPECT_LT(stoppedAt, 0.15f);

    // Both surfaces are set to zero, so nothing slows the slide, and 50 frames at 1 unit/s cover
    // one unit.
    g.getComponent<Collider>()->friction = 0;
    slider.getComponent<Collider>()->friction = 0;
    slider.getComponent<Rigidbody>()->velocity = {1, 0, 0};
    frames(50);
    EXPECT_NEAR(slider.getComponent<Rigidbody>()->velocity.x, 1, 1e-6f);
    EXPECT_NEAR(slider.transform().position().x, stoppedAt + 1, 1e-3f);
}

TEST_F(PhysicsTest, MovingBodiesDoNotPassThroughEachOther) {
    // They close at 8 units/s, 0.16 per step, much less than their diameter of 1, so the overlap
    // is seen before they could swap sides.
    auto& a = ball("A", {-3, 0, 0}, {4, 0, 0});
    auto& b = ball("B", {3, 0, 0}, {-4, 0, 0});
    frames(100);
    EXPECT_LT(a.transform().position().x, b.transform().position().x);
    EXPECT_GT(distance(a.transform().position(), b.transform().position()), 0.95f);
    // A body dropped onto a resting one stays on top of it.
    ground();
    auto& below = ball("Below", {10, 0.5f, 0}, {}, true);
    auto& above = ball("Above", {10, 3, 0}, {}, true);
    frames(200);
    EXPECT_NEAR(below.transform().position().y, 0.5f, 0.01f);
    // Two spheres of radius 0.5 stack with centres at 0.5 and 1.5; the range allows for a little
    // sinking.
    EXPECT_GT(above.transform().position().y, 1.4f);
    EXPECT_LT(above.transform().position().y, 1.55f);
}

TEST_F(PhysicsTest, MovesWaitForThePhysicsStepAndKinematicBodiesIgnoreGravityAndVelocity) {
    auto& o = w.createObject("Gate");
    o.addComponent<BoxCollider>();
    auto& rb = o.addComponent<Rigidbody>();
    rb.isKinematic = true;
    // Would carry the gate 0.1 along X in a step if kinematic bodies followed their velocity.
    rb.velocity = {5, 0, 0};
    rb.movePosition({0, 2, 0});
    rb.moveRotation(Quat::euler(0, 90, 0));
    // The request is only stored; the pose changes in the physics step. Calling fixedStep()
    // directly below runs that step without the rest of a frame.
    EXPECT_EQ(rb.position(), Vec3::zero());
    physics().fixedStep(kStep);
    EXPECT_EQ(rb.position(), Vec3(0, 2, 0));
    EXPECT_LT(engine::angleBetween(rb.rotation(), Quat::euler(0, 90, 0)), 0.01f);
    physics().fixedStep(kStep);
    EXPECT_EQ(rb.position(), Vec3(0, 2, 0));  // the request is used once

    // A body that is not kinematic starts from the requested place and keeps its velocity.
    auto& d = ball("Dynamic", {0, 10, 0}, {1, 0, 0});
    d.getComponent<Rigidbody>()->movePosition({5, 10, 0});
    physics().fixedStep(kStep);
    EXPECT_NEAR(d.transform().position().x, 5 + kStep, 1e-5f);
}

TEST_F(PhysicsTest, KinematicGatesPushBodiesAndCarryThemUp) {
    ground();
    // Its top is at -0.5, below the ground's, so it doesn't touch the ball until it has risen half
    // a unit.
    auto& gate = box("Gate", {0, -1, 0}, {2, 1, 2});  // hidden in the ground
    auto& gateBody = gate.addComponent<Rigidbody>();
    gateBody.isKinematic = true;
    auto& standing = ball("Standing", {0, 0.5f, 0}, {}, true);
    frames(10);
    for (int i = 0; i < 50; ++i) {  // rises 1.5 units in a second
        // Asked for again before each frame, because a request lasts one step. Fifty times 0.03
        // lifts the centre from -1 to 0.5, so the top ends at 1 and the ball's centre at 1.5.
        gateBody.movePosition(gate.transform().position() + Vec3{0, 0.03f, 0});
        frames(1);
    }
    EXPECT_NEAR(gate.transform().position().y, 0.5f, 1e-4f);
    EXPECT_NEAR(standing.transform().position().y, 1.5f, 0.01f);
}

TEST_F(PhysicsTest, FrozenAxesStayPutWhileRequestedMovesAndTurnsApply) {
    ground();
    auto& o = ball("Frozen", {0, 3, 0}, {2, 0, 3}, true);
    auto& rb = *o.getComponent<Rigidbody>();
    // Z is the one position axis left free, so half a second at 3 units/s moves the ball 1.5 along
    // it, while gravity and the X velocity do nothing.
    rb.constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezePositionX |
                     RigidbodyConstraints::FreezeRotation;
    frames(25);
    EXPECT_EQ(o.transform().position().y, 3);
    EXPECT_EQ(o.transform().position().x, 0);
    EXPECT_NEAR(o.transform().position().z, 1.5f, 1e-4f);
    // The velocity on a frozen axis is cleared as well, so no fall builds up that would show once
    // the axis is freed.
    EXPECT_EQ(rb.velocity.x, 0);
    EXPECT_EQ(rb.velocity.y, 0);

    // The engine spins nothing, so frozen rotation only documents intent; asked-for poses apply.
    rb.moveRotation(Quat::euler(0, 30, 0));
    rb.movePosition({4, 5, 0});
    frames(1);
    EXPECT_LT(engine::angleBetween(o.transform().rotation(), Quat::euler(0, 30, 0)), 0.01f);
    EXPECT_EQ(o.transform().position().x, 4);
    EXPECT_EQ(o.transform().position().y, 5);

    // A frozen axis is not pushed either: sunk into the ground with Y frozen, it stays.
    rb.constraints = RigidbodyConstraints::FreezePositionY;
    rb.velocity = {};
    rb.movePosition({10, 0.2f, 10});
    frames(5);
    EXPECT_NEAR(o.transform().position().y, 0.2f, 1e-6f);
}

TEST_F(PhysicsTest, CollidersOnChildrenMoveWithTheirParentsBody) {
    ground();
    auto& root = w.createObject("Warrior");
    root.transform().setPosition({0, 4, 0});
    root.addComponent<Rigidbody>();
    auto& feet = root.createChild("Feet");
    // The capsule's centre is 1 above the root and its foot 1 below that centre, so the root
    // itself comes to rest at y = 0.
    feet.transform().setLocalPosition({0, 1, 0});
    auto& capsule = feet.addComponent<CapsuleCollider>();
    EXPECT_EQ(capsule.attachedRigidbody(), root.getComponent<Rigidbody>());
    frames(150);
    EXPECT_NEAR(root.transform().position().y, 0.0f, 2e-3f);
    // A disabled body no longer counts as the collider's body, even though it is still on the
    // parent.
    root.getComponent<Rigidbody>()->setEnabled(false);
    EXPECT_EQ(capsule.attachedRigidbody(), nullptr);
}

// ---- triggers ----

TEST_F(PhysicsTest, APassingSphereEntersAndLeavesATriggerOnceAndBothSidesHear) {
    // Created before the ball, and so named first in each pair of lines below.
    auto& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    record(zone);
    auto& b = ball("Ball", {-4, 0, 0}, {2, 0, 0});
    record(b);
    std::vector<float> enteredAt, leftAt;
    // The handler reads the position after the step has moved the ball, so it shows where the
    // overlap was first noticed.
    b.getComponent<Recorder>()->onEnter = [&](Collider&) { enteredAt.push_back(b.transform().position().x); };
    b.getComponent<Recorder>()->onExit = [&](Collider&) { leftAt.push_back(b.transform().position().x); };
    frames(200);
    EXPECT_EQ(take(), (Log{"Zone+Ball", "Ball+Zone", "Zone-Ball", "Ball-Zone"}));
    // Surfaces meet at x = -1.5 and part at x = 1.5; the ball moves 0.04 per step.
    ASSERT_EQ(enteredAt.size(), 1u);
    ASSERT_EQ(leftAt.size(), 1u);
    // Strictly greater, since touching is not yet overlapping, and at most one step of 0.04 late,
    // with a little room for rounding.
    EXPECT_GT(enteredAt[0], -1.5f);
    EXPECT_LE(enteredAt[0], -1.5f + 0.041f);
    EXPECT_GE(leftAt[0], 1.5f);
    EXPECT_LE(leftAt[0], 1.5f + 0.041f);
}

TEST_F(PhysicsTest, OnlyPairsWithATriggerAndABodyReport) {
    // The second object never gets a kinematic body, so it needs no flag for that. With sameBody
    // it is a child of the first and shares its body.
    struct Case {
        const char* what;
        bool firstTrigger, firstBody, firstKinematic;
        bool secondTrigger, secondBody;
        bool sameBody;
        bool reports;
    };
    // A report needs a trigger on at least one side, a body on at least one, and two colliders
    // that don't share a body. In some rows the first object is the moving solid and the second
    // the static trigger.
    const Case cases[] = {
        {"static trigger, static solid", true, false, false, false, false, false, false},
        {"static trigger, static trigger", true, false, false, true, false, false, false},
        {"static trigger, kinematic solid", false, true, true, true, false, false, true},
        {"static trigger, moving solid", false, true, false, true, false, false, true},
        {"moving trigger, static solid", true, true, false, false, false, false, true},
        {"two solid bodies", false, true, false, false, true, false, false},
        {"trigger and solid of one body", true, true, false, false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::World world;
        std::vector<std::string> events;
        // All the spheres are created at the same place, so each pair overlaps and only the rules
        // about triggers and bodies decide the result.
        auto make = [&](const char* name, bool trigger, bool body, bool kinematic, GameObject* parent) -> GameObject& {
            auto& o = world.createObject(name, parent);
            auto& s = o.addComponent<SphereCollider>();
            s.isTrigger = trigger;
            if (body) {
                auto& rb = o.addComponent<Rigidbody>();
                rb.useGravity = false;
                rb.isKinematic = kinematic;
            }
            o.addComponent<Recorder>().log = &events;
            return o;
        };
        auto& first = make("First", c.firstTrigger, c.firstBody, c.firstKinematic, nullptr);
        make("Second", c.secondTrigger, c.secondBody, false, c.sameBody ? &first : nullptr);
        world.step(kStep);
        EXPECT_EQ(!events.empty(), c.reports);
    }
}

// The sweep must find every pair that testing all of them finds: a crowd of moving
// trigger spheres and capsules, some of them tilted, and solid capsules walked like the
// game's units, through static volumes and walls, some of them turned, and each other,
// wide enough to span many strips, gives the same notifications step by step either way.
// Nothing here pushes anything: contacts resolved in another order would part the crowd.
TEST(PhysicsBroadPhase, TheSweepReportsWhatTestingEveryPairReports) {
    // Builds the whole crowd from scratch and returns the notifications of each step, so two runs
    // differ in nothing but the way pairs are found.
    auto run = [](engine::BroadPhase phase) {
        engine::World world;
        world.system<PhysicsWorld>().setBroadPhase(phase);
        std::vector<std::string> events;
        // Reset in each run. Every draw depends on the ones before it, so adding or moving one
        // changes the rest of the crowd, the same way in both runs.
        std::uint32_t seed = 12345;
        auto next = [&seed](float lo, float hi) {
            // The unsigned product wraps modulo 2 to the 32, which is well defined.
            seed = seed * 1664525u + 1013904223u;
            // Drops the low 8 bits; the 24 that remain fit a float exactly, and dividing by 2 to
            // the 24 gives a fraction from 0 up to but not including 1.
            return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        for (int i = 0; i < 60; ++i) {
            auto& o = world.createObject("V" + std::to_string(i));
            o.transform().setPosition({next(-60, 60), next(-1, 1), next(-20, 20)});
            if (i % 2 == 0) o.transform().setRotation(Quat::euler(next(-30, 30), next(0, 360), next(-30, 30)));
            auto& c = o.addComponent<BoxCollider>();
            c.size = {next(0.5f, 6), next(0.5f, 3), next(0.5f, 6)};
            c.isTrigger = i % 3 != 0;  // a third are plain walls
            o.addComponent<Recorder>().log = &events;
        }
        for (int i = 0; i < 80; ++i) {
            auto& o = world.createObject("B" + std::to_string(i));
            o.transform().setPosition({next(-60, 60), next(-1, 1), next(-20, 20)});
            if (i % 2 == 0) {
                o.addComponent<SphereCollider>().radius = next(0.3f, 1.5f);
            } else {
                // Odd indexes get capsules and every other one of those is tilted: 1, 5, 9 and so
                // on.
                if (i % 4 == 1) o.transform().setRotation(Quat::euler(next(-60, 60), 0, next(-60, 60)));
                auto& c = o.addComponent<CapsuleCollider>();
                c.radius = next(0.3f, 1);
                c.height = next(1.5f, 4);
            }
            // Being triggers, these bodies pass through everything and keep their straight course.
            o.getComponent<Collider>()->isTrigger = true;
            auto& rb = o.addComponent<Rigidbody>();
            rb.useGravity = false;
            rb.velocity = {next(-8, 8), 0, next(-8, 8)};
            o.addComponent<Recorder>().log = &events;
        }
        for (int i = 0; i < 20; ++i) {
            auto& o = world.createObject("U" + std::to_string(i));
            o.transform().setPosition({next(-60, 60), 1, next(-20, 20)});
            auto& c = o.addComponent<CapsuleCollider>();
            c.radius = 0.4f;
            c.height = 1.8f;
            // Kinematic, so neither gravity nor the walls change the walk, and yet solid, so they
            // report only with triggers.
            o.addComponent<Rigidbody>().isKinematic = true;
            o.addComponent<Walker>().speed = {next(-8, 8), 0, next(-8, 8)};
            o.addComponent<Recorder>().log = &events;
        }
        std::vector<std::vector<std::string>> steps;
        for (int i = 0; i < 40; ++i) {
            world.step(kStep);
            // Cuts the log after each step, so a notification that comes a step late counts as a
            // difference.
            steps.push_back(std::exchange(events, {}));
        }
        return steps;
    };
    const auto swept = run(engine::BroadPhase::Sweep);
    const auto everyPair = run(engine::BroadPhase::AllPairs);
    std::size_t total = 0, units = 0;
    for (std::size_t i = 0; i < swept.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        // Compares the order within the step too, not just which pairs were found.
        EXPECT_EQ(swept[i], everyPair[i]);
        total += everyPair[i].size();
        // A line starts with the listener's name, so "U" picks what the walked capsules heard
        // themselves.
        units += static_cast<std::size_t>(std::count_if(everyPair[i].begin(), everyPair[i].end(),
                                                        [](const std::string& e) { return e.starts_with("U"); }));
    }
    EXPECT_GT(total, 100u);  // the crowd really meets
    EXPECT_GT(units, 10u);   // and so do the walked units
}

TEST_F(PhysicsTest, NotificationsGoOutExitsFirstInRegistrationOrder) {
    // These overlap one another as well, but none has a body, so they report nothing between
    // themselves. The ball has no recorder, which leaves one line per pair.
    for (const char* name : {"A", "B", "C"}) record(box(name, {0, 0, 0}, {1, 1, 1}, true));
    record(box("Far", {20, 0, 0}, {1, 1, 1}, true));
    auto& b = ball("Ball", {0, 0, 0});
    frames(1);
    EXPECT_EQ(take(), (Log{"A+Ball", "B+Ball", "C+Ball"}));
    // Leaves three volumes and reaches a fourth in a single step, which is what shows exits going
    // before enters.
    b.getComponent<Rigidbody>()->movePosition({20, 0, 0});
    frames(1);
    EXPECT_EQ(take(), (Log{"A-Ball", "B-Ball", "C-Ball", "Far+Ball"}));
}

TEST_F(PhysicsTest, ASwitchedOffColliderLeavesOnceAndReentersWhenSwitchedOn) {
    auto& zone = box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    record(zone);
    auto& b = ball("Ball", {0, 0, 0});
    record(b);
    auto& sphere = *b.getComponent<SphereCollider>();
    frames(1);
    ASSERT_EQ(take(), (Log{"Zone+Ball", "Ball+Zone"}));

    // The collider alone: its object's other components still hear the exit.
    sphere.setEnabled(false);
    EXPECT_TRUE(take().empty());  // not before the next step
    frames(1);
    EXPECT_EQ(take(), (Log{"Zone-Ball", "Ball-Zone"}));
    // A leave is told once and not repeated while the collider stays off.
    frames(20);
    EXPECT_TRUE(take().empty());
    sphere.setEnabled(true);
    frames(1);
    EXPECT_EQ(take(), (Log{"Zone+Ball", "Ball+Zone"}));

    // The whole object: only the other side hears, both ways.
    b.setActive(false);
    frames(5);
    EXPECT_EQ(take(), (Log{"Zone-Ball"}));
    b.setActive(true);
    frames(5);
    EXPECT_EQ(take(), (Log{"Zone+Ball", "Ball+Zone"}));

    // Off and on again between two steps: a leave, then a fresh enter.
    sphere.setEnabled(false);
    sphere.setEnabled(true);
    frames(1);
    EXPECT_EQ(take(), (Log{"Zone-Ball", "Ball-Zone", "Zone+Ball", "Ball+Zone"}));

    // The volume's own object switched off: the body hears it leave.
    zone.setActive(false);
    frames(1);
    EXPECT_EQ(take(), (Log{"Ball-Zone"}));
}

TEST_F(PhysicsTest, AHandlerSwitchingAColliderOffDropsItsOtherEntersOfTheStep) {
    // One attack object touches two targets in the same step; the first target's hit
    // handler switches it off, so the second is not hit and hears no leave either.
    auto& first = box("First", {0, 0, 0}, {2, 2, 2}, true);
    auto& second = box("Second", {0.5f, 0, 0}, {2, 2, 2}, true);
    record(first);
    record(second);
    auto& attack = ball("Attack", {-5, 0, 0});
    // Runs while the notifications of the step are being delivered, when the enter for Second has
    // already been due but not sent.
    first.getComponent<Recorder>()->onEnter = [&](Collider& c) { c.gameObject().setActive(false); };
    frames(1);
    attack.getComponent<Rigidbody>()->movePosition({0, 0, 0});
    frames(1);
    EXPECT_EQ(take(), (Log{"First+Attack"}));
    frames(1);
    // The exit comes with the next step, and only for First, because only First was told of an
    // enter.
    EXPECT_EQ(take(), (Log{"First-Attack"}));
    frames(5);
    EXPECT_TRUE(take().empty());
}

TEST_F(PhysicsTest, ADestroyedObjectLeavesEveryVolumeExactlyOnce) {
    struct Case {
        const char* when;
        std::function<void(engine::World&, GameObject&, Hook&)> destroy;
        int framesBefore;  // frames to run after asking, before the exit must have been heard
    };
    // Outside a step the object is gone as soon as destroy() returns, so no frame is needed. The
    // other two go through the zone's hook, which needs one frame to run.
    const Case cases[] = {
        {"between frames", [](engine::World& w, GameObject& o, Hook&) { w.destroy(o); }, 0},
        {"in an update", [](engine::World& w, GameObject& o, Hook& h) { h.update = [&w, &o] { w.destroy(o); }; }, 1},
        {"in a physics step", [](engine::World& w, GameObject& o, Hook& h) { h.fixed = [&w, &o] { w.destroy(o); }; }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        engine::World world;
        std::vector<std::string> events;
        auto& zone = world.createObject("Zone");
        zone.addComponent<BoxCollider>().isTrigger = true;
        zone.addComponent<Recorder>().log = &events;
        auto& hook = zone.addComponent<Hook>();
        auto& target = world.createObject("Target");
        target.addComponent<SphereCollider>();
        target.addComponent<Rigidbody>().useGravity = false;
        target.addComponent<Recorder>().log = &events;
        world.step(kStep);
        ASSERT_EQ(events, (Log{"Zone+Target", "Target+Zone"}));
        events.clear();
        // Tests as false once the object has been destroyed, without touching the dangling target
        // reference.
        engine::Ref<GameObject> gone(&target);
        c.destroy(world, target, hook);
        for (int i = 0; i < c.framesBefore; ++i) world.step(kStep);
        EXPECT_FALSE(gone);
        // Only the zone hears the exit; the destroyed object's own recorder stays silent.
        EXPECT_EQ(events, (Log{"Zone-Target"}));
        // Further frames make sure the pair was forgotten and doesn't leave a second time.
        for (int i = 0; i < 5; ++i) world.step(kStep);
        EXPECT_EQ(events, (Log{"Zone-Target"}));
    }
}

TEST_F(PhysicsTest, AnObjectDestroyedEarlierInTheStepNeverEnters) {
    record(box("Zone", {0, 0, 0}, {2, 2, 2}, true));
    auto& b = ball("Spent", {-5, 0, 0});
    auto& hook = b.addComponent<Hook>();
    frames(1);
    // Without the destruction this move would put the ball inside the zone in the same step, so an
    // enter would follow.
    b.getComponent<Rigidbody>()->movePosition({0, 0, 0});
    hook.fixed = [&] { w.destroy(b); };  // runs just before the physics of the same step
    frames(3);
    EXPECT_TRUE(take().empty());
}

TEST_F(PhysicsTest, UnloadingASceneWakesNoHandlerInIt) {
    // Lets "Next" load as an empty scene, so nothing new can add to the log.
    w.setSceneBuilder([](engine::World&, engine::Scene&) {});
    auto& warrior = ball("Warrior", {0, 0, 0});
    record(warrior);
    auto& block = w.createObject("Block");
    auto& zone = block.createChild("Zone");
    zone.addComponent<BoxCollider>().isTrigger = true;
    record(zone);
    auto& keeper = box("Keeper", {0, 0, 0}, {2, 2, 2}, true);  // survives the load
    record(keeper);
    w.dontDestroyOnLoad(keeper);
    frames(1);
    // The warrior meets both volumes and both sides hear, which makes four. The two volumes have
    // no body and don't report each other.
    ASSERT_EQ(take().size(), 4u);
    w.loadScene("Next");
    // Arrives with the load itself, without another frame. The warrior and the zone go together
    // and hear nothing, while the keeper is told that the warrior left.
    EXPECT_EQ(take(), (Log{"Keeper-Warrior"}));
}

TEST_F(PhysicsTest, HandlersMayDestroyAndSwitchOnDuringDelivery) {
    // A pickup that removes itself on contact and switches on a second volume in the
    // same place; the new volume reports at the next step.
    auto& pickup = box("Pickup", {0, 0, 0}, {2, 2, 2}, true);
    auto& reward = box("Reward", {0, 0, 0}, {2, 2, 2}, true);
    reward.setActive(false);
    record(pickup).onEnter = [&](Collider&) {
        // Takes effect later in the same frame: the ball still gets its enter from the pickup and
        // then the exit, while the pickup hears no exit.
        w.destroy(pickup);
        reward.setActive(true);
    };
    record(reward);
    auto& b = ball("Ball", {-5, 0, 0});
    record(b);
    frames(1);
    b.getComponent<Rigidbody>()->movePosition({0, 0, 0});
    frames(1);
    EXPECT_EQ(take(), (Log{"Pickup+Ball", "Ball+Pickup", "Ball-Pickup"}));
    frames(1);
    EXPECT_EQ(take(), (Log{"Ball+Reward", "Reward+Ball"}));  // the reward registered after the ball

    // A body whose own handler destroys it: the volume still hears it leave, once.
    b.getComponent<Recorder>()->onEnter = [&](Collider&) { w.destroy(b); };
    auto& trap = box("Trap", {20, 0, 0}, {2, 2, 2}, true);
    record(trap);
    b.getComponent<Rigidbody>()->movePosition({20, 0, 0});
    frames(3);
    // The lines are counted rather than compared as a list, as the order between the two volumes
    // is not the point here.
    Log got = take();
    EXPECT_EQ(std::count(got.begin(), got.end(), "Trap+Ball"), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), "Trap-Ball"), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), "Reward-Ball"), 1);
}

// ---- queries ----

TEST_F(PhysicsTest, OverlapSphereFiltersByLayerAndKeepsRegistrationOrder) {
    // Makes a unit box on the given layer and returns its collider, so that a test can switch it
    // or its object off in the same statement.
    auto put = [&](const char* name, int layer, Vec3 pos, bool trigger) -> Collider& {
        auto& o = box(name, pos, {1, 1, 1}, trigger);
        o.setLayer(layer);
        return *o.getComponent<Collider>();
    };
    auto& enemyA = put("EnemyA", 8, {1, 0, 0}, false);
    put("Wall", 0, {0, 1, 0}, false);
    put("EnemyB", 8, {-1, 0, 0}, true);
    put("Boss", 9, {0, 0, 2}, false);
    put("FarEnemy", 8, {10, 0, 0}, false);
    // In reach and on a wanted layer, like the next one, so only being switched off can keep them
    // out of the results.
    put("Off", 8, {0, 0, 1}, false).gameObject().setActive(false);
    put("Disabled", 8, {0, 0, -1}, false).setEnabled(false);

    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->gameObject().name());
        return out;
    };
    // A query takes a mask with one bit per layer, here 8 and 9 together.
    const std::uint32_t enemies = engine::layerBit(8) | engine::layerBit(9);
    EXPECT_EQ(names(physics().overlapSphere({0, 0, 0}, 2.0f, enemies)), (Log{"EnemyA", "EnemyB", "Boss"}));
    // Leaves out EnemyB, the one trigger among them; without this argument triggers are found.
    EXPECT_EQ(names(physics().overlapSphere({0, 0, 0}, 2.0f, enemies, engine::QueryTriggers::Ignore)),
              (Log{"EnemyA", "Boss"}));
    EXPECT_EQ(names(physics().overlapSphere({0, 0, 0}, 2.0f)), (Log{"EnemyA", "Wall", "EnemyB", "Boss"}));
    EXPECT_EQ(names(physics().overlapSphere({0, 0, 0}, 2.0f, engine::layerBit(3))), Log{});

    // Switched off and on again, a collider registers anew: it comes last.
    enemyA.setEnabled(false);
    enemyA.setEnabled(true);
    EXPECT_EQ(names(physics().overlapSphere({0, 0, 0}, 2.0f, enemies)), (Log{"EnemyB", "Boss", "EnemyA"}));
    // Queries see transforms as they are now, between physics steps too.
    enemyA.transform().setPosition({30, 0, 0});
    EXPECT_EQ(names(physics().overlapSphere({0, 0, 0}, 2.0f, enemies)), (Log{"EnemyB", "Boss"}));
    // The centre of EnemyA is 1.4 away but its face only 0.9, so the query goes by the shape and
    // not by the object's position.
    EXPECT_EQ(names(physics().overlapSphere({30, 0, 1.4f}, 1.0f, enemies)), (Log{"EnemyA"}));
}

TEST_F(PhysicsTest, RaycastFindsTheNearestColliderOnTheMaskedLayers) {
    box("Near", {3, 0, 0}, {1, 1, 1}).setLayer(2);
    box("Far", {6, 0, 0}, {1, 1, 1});
    auto& self = ball("Self", {0, 0, 0});
    (void)self;
    // The direction has length 2, yet the distance below is 2.5 in world units, so a caller need
    // not normalise it.
    auto hit = physics().raycast({0, 0, 0}, {2, 0, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "Near");  // the ray starts inside Self
    EXPECT_NEAR(hit->distance, 2.5f, 1e-5f);
    EXPECT_NEAR(hit->point.x, 2.5f, 1e-5f);
    EXPECT_EQ(hit->normal, Vec3(-1, 0, 0));
    // The inverted mask takes in every layer except Near's, and the ray passes through to Far.
    hit = physics().raycast({0, 0, 0}, {1, 0, 0}, 100, ~engine::layerBit(2));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "Far");
    // Near's face is at 2.5, just past this limit. A direction of zero length, below, finds
    // nothing either.
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {1, 0, 0}, 2.4f));
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 0}));
}

// ---- data files and copies ----

TEST_F(PhysicsTest, BodiesAndCollidersLoadFromDataAndCopy) {
    const char* text = R"({"name": "Enemy", "position": [0, 3, 0], "components": [
        {"type": "Rigidbody", "fields": {"constraints": ["FreezeRotation", "FreezePositionX"], "drag": 0.5}},
        {"type": "CapsuleCollider", "fields": {"radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}},
        {"type": "SphereCollider", "fields": {"isTrigger": true, "radius": 2}}]})";
    auto& tpl = engine::loadTemplateJson(w, engine::json::parse(text), "enemy");
    // Writes the field back to JSON through its type information, so the flags must come out as
    // the same list of names that was read.
    auto& rbField = *tpl.getComponent<Rigidbody>()->typeInfo().field("constraints");
    EXPECT_EQ(engine::json::write(rbField.write(*tpl.getComponent<Rigidbody>())),
              R"(["FreezeRotation","FreezePositionX"])");

    ground();
    // The values are checked on the copy, which shows that instantiating carries the loaded fields
    // over.
    auto& copy = w.instantiate(tpl, Vec3{0, 3, 0});
    auto& rb = *copy.getComponent<Rigidbody>();
    EXPECT_EQ(rb.constraints, RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionX);
    EXPECT_EQ(rb.drag, 0.5f);
    EXPECT_TRUE(copy.getComponent<SphereCollider>()->isTrigger);
    // The trigger sphere of radius 2 must not hold the body up. Only the capsule does: height 1.8
    // around a centre at 0.9 puts its foot at the origin.
    frames(200);
    EXPECT_NEAR(copy.transform().position().y, 0.0f, 2e-3f);  // the capsule's foot on the ground
    EXPECT_EQ(physics().colliders().size(), 3u);               // the template's never register
}

TEST_F(PhysicsTest, BadConstraintNamesAreRefusedWithTheName) {
    const char* text = R"({"name": "E", "components": [
        {"type": "Rigidbody", "fields": {"constraints": ["FreezePositionW"]}}]})";
    try {
        engine::loadTemplateJson(w, engine::json::parse(text), "enemy");
        FAIL() << "loaded";
    } catch (const engine::LoadError& e) {
        // The message has to name both the bad value and the field, so that whoever edits the data
        // can find it.
        EXPECT_NE(std::string(e.what()).find("FreezePositionW"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("constraints"), std::string::npos) << e.what();
    }
}

}  // namespace
