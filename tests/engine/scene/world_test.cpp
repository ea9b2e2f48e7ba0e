/*
 * Drives a World by hand, step by step, and checks what its objects did: lifecycle order, physics
 * steps, routines, template copies, scene loads and calls by name. Each test makes its own World,
 * so objects and game time start afresh. Recorder writes its calls through g_journal into the
 * Journal fixture's vector, while Waiter and Holder keep their results in their own members. The
 * registrations stand at global scope, between reopenings of the namespace, and supply the names
 * that invoke, callOperation and sendMessage are given.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/world.hpp"
#include "engine/scene/world_local.hpp"

namespace worldtest {

using engine::GameObject;
using engine::World;

// Null except while a Journal test runs, so the plain Frame tests can use Recorder too: its note()
// then writes nothing.
std::vector<std::string>* g_journal = nullptr;

// Writes every lifecycle call into the journal, tagged with its object's name.
class Recorder : public engine::Component {
public:
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onStart() override { note("start"); }
    // The update is noted before anything else, so in the journal "a:update" stands ahead of
    // whatever the spawn or the destroy adds. Both actions happen once per request, as each clears
    // its own trigger.
    void onUpdate() override {
        note("update");
        if (spawnOnUpdate) {
            spawnOnUpdate = false;
            world().createObject("spawned").addComponent<Recorder>();
        }
        // The pointer is cleared before destroy() is entered, so a later update cannot reach for
        // an object that is gone.
        if (destroyOnUpdate) world().destroy(*std::exchange(destroyOnUpdate, nullptr));
    }
    // Counted instead of noted: whether a frame holds a physics step depends on its length, and
    // the journal tests compare exact lists of lines.
    void onFixedUpdate() override { ++fixedSteps; }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }

    int fixedSteps = 0;
    bool spawnOnUpdate = false;
    GameObject* destroyOnUpdate = nullptr;

private:
    void note(const char* what) {
        if (g_journal) g_journal->push_back(gameObject().name() + ":" + what);
    }
};

// Carries one member of several kinds for the copy, reference and operation tests. The defaults
// differ from the values the copy test sets (7 against 42), so a member that was not copied shows
// up.
class Holder : public engine::Component {
public:
    engine::Ref<GameObject> other;
    engine::Ref<Holder> peer;
    int number = 7;
    float ratio = 0.5f;
    std::string label = "x";
    std::vector<int> list;
    bool flag = false;
    // Not registered as a field; Poke adds 1 and Add adds its argument, so the total tells which
    // calls got through.
    int calls = 0;
    void Poke() { ++calls; }
    void Add(int n) { calls += n; }
};

// Lends its vector to g_journal for the length of one test. A test's World is local to the test
// body and is torn down before TearDown, so the lines its destruction writes still find a live
// vector.
class Journal : public ::testing::Test {
protected:
    void SetUp() override { g_journal = &journal; }
    void TearDown() override { g_journal = nullptr; }
    // Hands over the lines gathered since the last take and leaves the journal empty, so each
    // check covers just the steps in between.
    std::vector<std::string> take() { return std::exchange(journal, {}); }
    std::vector<std::string> journal;
};

using Lines = std::vector<std::string>;
constexpr float kFrame = 1.0f / 60.0f;

}  // namespace worldtest

GF_REGISTER_COMPONENT(worldtest::Recorder, "TestRecorder") {}
GF_REGISTER_COMPONENT(worldtest::Holder, "TestHolder") {
    using H = worldtest::Holder;
    t.field("other", &H::other).field("peer", &H::peer).field("number", &H::number);
    t.field("ratio", &H::ratio).field("label", &H::label).field("list", &H::list).field("flag", &H::flag);
    t.op("Poke", &H::Poke).op("Add", &H::Add);
}

namespace worldtest {

// Create and enable run inside addComponent, as the object is already active. Start is held back
// until the next step, where it comes just before the first update.
TEST_F(Journal, LifecycleRunsInOrderAndStartWaitsForTheNextFrame) {
    World w;
    w.createObject("a").addComponent<Recorder>();
    EXPECT_EQ(take(), (Lines{"a:create", "a:enable"}));
    w.step(kFrame);
    w.step(kFrame);
    EXPECT_EQ(take(), (Lines{"a:start", "a:update", "a:update"}));
}

TEST_F(Journal, SwitchingOffAndOnRepeatsOnlyEnableAndDisable) {
    World w;
    GameObject& a = w.createObject("a");
    a.addComponent<Recorder>();
    w.step(kFrame);
    // Drops the lines of creation and the first frame, so the list below begins with the switching
    // off.
    take();
    a.setActive(false);
    w.step(kFrame);
    a.setActive(true);
    w.step(kFrame);
    EXPECT_EQ(take(), (Lines{"a:disable", "a:enable", "a:update"}));
}

TEST_F(Journal, ObjectStartingInactiveIsCreatedOnlyWhenSwitchedOn) {
    World w;
    GameObject& parent = w.createObject("p");
    parent.setActive(false);
    GameObject& child = w.createObject("c", &parent);
    // The child's own switch is on, but its parent is off, so adding the component calls nothing,
    // not even create.
    child.addComponent<Recorder>();
    w.step(kFrame);
    EXPECT_TRUE(take().empty());
    EXPECT_FALSE(child.activeInHierarchy());
    parent.setActive(true);
    w.step(kFrame);
    EXPECT_EQ(take(), (Lines{"c:create", "c:enable", "c:start", "c:update"}));
}

TEST_F(Journal, ObjectsCreatedMidFrameActNextFrameAndDestroyedOnesAreSkippedAtOnce) {
    World w;
    auto& a = w.createObject("a").addComponent<Recorder>();
    GameObject& b = w.createObject("b");
    b.addComponent<Recorder>();
    w.step(kFrame);
    take();
    // Both requests are carried out within a's next update, the spawn first. The spawned object is
    // created and enabled on the spot, but has no start or update in that frame.
    a.spawnOnUpdate = true;
    a.destroyOnUpdate = &b;
    w.step(kFrame);
    // b's update comes after a's in the list, but b is already on its way out.
    EXPECT_EQ(take(), (Lines{"a:update", "spawned:create", "spawned:enable", "b:disable", "b:destroy"}));
    w.step(kFrame);
    // The start of the new object precedes a's update, although a is older: waiting starts run
    // ahead of the updates of the frame.
    EXPECT_EQ(take(), (Lines{"spawned:start", "a:update", "spawned:update"}));
    EXPECT_EQ(w.find("b"), nullptr);
}

TEST(Frame, PhysicsStepsFollowGameTime) {
    struct Case {
        float frame;
        int frames;
        int steps;
    };
    // 0.02 s steps: one second of frames gives 50 steps at any frame rate.
    for (Case c : {Case{1.0f / 30, 30, 50}, Case{1.0f / 60, 60, 50}, Case{1.0f / 144, 144, 50},
                   Case{1.0f / 30, 1, 1}, Case{1.0f / 60, 1, 0}, Case{1.0f / 60, 2, 1}, Case{1.0f / 144, 2, 0},
                   Case{1.0f / 144, 3, 1}}) {
        World w;
        auto& r = w.createObject("a").addComponent<Recorder>();
        for (int i = 0; i < c.frames; ++i) w.step(c.frame);
        EXPECT_EQ(r.fixedSteps, c.steps) << "frame " << c.frame << " x" << c.frames;
    }
}

TEST(Frame, TimeScaleZeroStopsGameTimeAndStepsButNotFrames) {
    World w;
    auto& r = w.createObject("a").addComponent<Recorder>();
    w.step(kFrame);
    w.setTimeScale(0);
    double t = w.time().time;
    int steps = r.fixedSteps;
    auto frames = w.time().frameCount;
    for (int i = 0; i < 30; ++i) w.step(kFrame);
    EXPECT_EQ(w.time().time, t);
    EXPECT_EQ(r.fixedSteps, steps);
    EXPECT_EQ(w.time().frameCount, frames + 30);
    // One frame before the pause and 30 during it make 31/60, about 0.517 s, of unscaled time.
    EXPECT_GT(w.time().unscaledTime, 0.5);
}

TEST(Frame, LongFramesCatchUpOnlyBoundedly) {
    World w;
    auto& r = w.createObject("a").addComponent<Recorder>();
    w.step(kFrame);
    int before = r.fixedSteps;
    w.step(5.0f);  // a stall: the physics does not try to replay five seconds
    // Five seconds in full would take 250 steps; the limit is what maximumDeltaTime holds, rounded
    // up to whole steps.
    EXPECT_LE(r.fixedSteps - before, static_cast<int>(std::ceil(w.time().maximumDeltaTime / 0.02f)));
}

// ---- routines ----

class Waiter : public engine::Component {
public:
    std::vector<std::string> log;
    bool gate = false;
    // The tag is taken by value because a coroutine keeps its parameters across waits; a reference
    // to the caller's temporary would dangle by the time it is logged.
    engine::Routine Seconds(float s, std::string tag) {
        co_await engine::waitSeconds(s);
        log.push_back(tag);
    }
    // Runs up to its first wait inside startRoutine, so "f0" is logged before any step.
    engine::Routine Frames() {
        log.push_back("f0");
        co_await engine::nextFrame();
        log.push_back("f1");
        co_await engine::nextFrame();
        log.push_back("f2");
    }
    engine::Routine Until() {
        co_await engine::waitUntil([this] { return gate; });
        log.push_back("opened");
    }
    engine::Routine Inner() {
        co_await engine::waitSeconds(0.1f);
        log.push_back("inner");
    }
    // Waits for the whole of Inner, so starting Outer alone is enough to run both, and "outer"
    // cannot come before "inner".
    engine::Routine Outer() {
        co_await Inner();
        log.push_back("outer");
    }
    engine::Routine SwitchSelfOff() {
        co_await engine::nextFrame();
        gameObject().setActive(false);
        log.push_back("after-off");  // still runs to the next wait
        co_await engine::nextFrame();
        log.push_back("never");
    }
    void Ping() { log.push_back("ping"); }
};

}  // namespace worldtest

GF_REGISTER_COMPONENT(worldtest::Waiter, "TestWaiter") { t.op("Ping", &worldtest::Waiter::Ping); }

namespace worldtest {

TEST(Routines, WaitForGameTimeFramesAndConditions) {
    World w;
    auto& c = w.createObject("a").addComponent<Waiter>();
    c.startRoutine(c.Seconds(0.5f, "half"));
    c.startRoutine(c.Seconds(0.2f, "fifth"));
    c.startRoutine(c.Frames());
    c.startRoutine(c.Until());
    EXPECT_EQ(c.log, (Lines{"f0"}));
    w.step(kFrame);
    EXPECT_EQ(c.log, (Lines{"f0", "f1"}));
    // With the step above this makes 12 frames, 12/60 = 0.2 s, so the shorter wait ends exactly
    // here; "f2" came on the second frame.
    for (int i = 0; i < 11; ++i) w.step(kFrame);  // 0.2 s
    EXPECT_EQ(c.log, (Lines{"f0", "f1", "f2", "fifth"}));
    c.gate = true;
    // 12 + 18 = 30 frames reach 0.5 s. The opened gate is noticed well before that, hence "opened"
    // ahead of "half".
    for (int i = 0; i < 18; ++i) w.step(kFrame);  // 0.5 s
    EXPECT_EQ(c.log, (Lines{"f0", "f1", "f2", "fifth", "opened", "half"}));
    EXPECT_EQ(w.scheduler().pending(), 0u);
}

TEST(Routines, PausedGameTimeHoldsTimedWaits) {
    World w;
    auto& c = w.createObject("a").addComponent<Waiter>();
    c.startRoutine(c.Seconds(0.1f, "done"));
    w.setTimeScale(0);
    for (int i = 0; i < 60; ++i) w.step(kFrame);
    EXPECT_TRUE(c.log.empty());
    w.setTimeScale(1);
    // Seven frames are 0.117 s, just past the 0.1 s wait; the 60 paused frames counted for
    // nothing.
    for (int i = 0; i < 7; ++i) w.step(kFrame);
    EXPECT_EQ(c.log, (Lines{"done"}));
}

TEST(Routines, SubRoutineResumesItsCaller) {
    World w;
    auto& c = w.createObject("a").addComponent<Waiter>();
    c.startRoutine(c.Outer());
    for (int i = 0; i < 7; ++i) w.step(kFrame);
    EXPECT_EQ(c.log, (Lines{"inner", "outer"}));
}

TEST(Routines, EndWhenTheObjectIsSwitchedOffOrDestroyed) {
    World w;
    GameObject& a = w.createObject("a");
    auto& c = a.addComponent<Waiter>();
    c.startRoutine(c.Seconds(0.1f, "a"));
    GameObject& b = w.createObject("b");
    auto& d = b.addComponent<Waiter>();
    d.startRoutine(d.Seconds(0.1f, "b"));
    a.setActive(false);
    // Outside a frame this destroys b at once, so d must not be used from here on; the scheduler's
    // empty queue stands in for reading its log.
    w.destroy(b);
    a.setActive(true);  // switching on again does not bring the routine back
    for (int i = 0; i < 20; ++i) w.step(kFrame);
    EXPECT_TRUE(c.log.empty());
    EXPECT_EQ(w.scheduler().pending(), 0u);
}

TEST(Routines, ARoutineThatSwitchesItsOwnObjectOffEndsSafely) {
    World w;
    auto& c = w.createObject("a").addComponent<Waiter>();
    c.startRoutine(c.SwitchSelfOff());
    for (int i = 0; i < 5; ++i) w.step(kFrame);
    EXPECT_EQ(c.log, (Lines{"after-off"}));
    EXPECT_EQ(w.scheduler().pending(), 0u);
}

TEST(Routines, DelayedCallByName) {
    World w;
    auto& c = w.createObject("a").addComponent<Waiter>();
    c.invoke("Ping", 0.25f);
    // 14 frames are 0.233 s, short of the 0.25 s delay; the two that follow bring it to 0.267 s.
    for (int i = 0; i < 14; ++i) w.step(kFrame);
    EXPECT_TRUE(c.log.empty());
    for (int i = 0; i < 2; ++i) w.step(kFrame);
    EXPECT_EQ(c.log, (Lines{"ping"}));
}

// ---- copies ----

TEST(Copies, TemplateCopyIsDeepAndRemapsInternalReferences) {
    World w;
    GameObject& outside = w.createObject("outside");
    GameObject& t = w.createTemplate("unit");
    t.setTag("Enemy");
    GameObject& arm = w.createObject("arm", &t);
    arm.transform().setLocalPosition({1, 0, 0});
    // The root refers to the arm both as an object and through its component, so the copy must
    // redirect both kinds of reference to its own arm.
    auto& root = t.addComponent<Holder>();
    auto& armHolder = arm.addComponent<Holder>();
    root.other = &arm;
    root.peer = &armHolder;
    armHolder.other = &outside;  // points out of the template: kept as it is
    root.number = 42;
    root.list = {1, 2, 3};
    EXPECT_TRUE(t.isTemplate());
    EXPECT_FALSE(t.activeInHierarchy());

    GameObject& copy = w.instantiate(t, engine::Vec3{5, 0, 0});
    auto* h = copy.getComponent<Holder>();
    ASSERT_NE(h, nullptr);
    GameObject* copyArm = copy.find("arm");
    ASSERT_NE(copyArm, nullptr);
    EXPECT_NE(copyArm, &arm);
    EXPECT_EQ(h->other.get(), copyArm);
    EXPECT_EQ(h->peer.get(), copyArm->getComponent<Holder>());
    EXPECT_EQ(copyArm->getComponent<Holder>()->other.get(), &outside);
    EXPECT_EQ(h->number, 42);
    EXPECT_EQ(h->list, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(copy.tag(), "Enemy");
    EXPECT_TRUE(copy.activeInHierarchy());
    // The copy's root is placed at x = 5 and the arm keeps its local offset of 1, so its world
    // position is 5 + 1 = 6.
    EXPECT_FLOAT_EQ(copyArm->transform().position().x, 6);
}

TEST(References, ReadEmptyOnceTheTargetIsDestroyed) {
    World w;
    GameObject& a = w.createObject("a");
    auto& h = w.createObject("b").addComponent<Holder>();
    h.other = &a;
    w.destroy(a);  // outside a frame: at once
    EXPECT_FALSE(h.other);
}

// ---- scenes ----

class Single : public engine::Component {
public:
    // The engine:: prefix is needed: inside this class the bare name Single means the class
    // itself, which is also the template's argument.
    static engine::Single<Single> Instance;
    void onCreate() override {
        // The first one created keeps the place. A later one destroys its own object during
        // addComponent, so the reference which that call returns must not be used.
        if (!Instance) Instance = this;
        else world().destroy(gameObject());
    }
};
engine::Single<Single> Single::Instance;

}  // namespace worldtest

GF_REGISTER_COMPONENT(worldtest::Single, "TestSingle") {}

namespace worldtest {

TEST(Scenes, LoadReplacesTheSceneKeepsSurvivorsAndLeavesNoDanglingInstance) {
    World w;
    w.setSceneList({"first", "second"});
    int loads = 0;
    w.onSceneLoaded([&](engine::Scene&) { ++loads; });
    w.setSceneBuilder([](World& world, engine::Scene& scene) {
        // Each scene brings its own Single. Were the old scene's instance still registered when
        // the new one is created, the new one would destroy its own object.
        world.createObject("single-" + scene.name()).addComponent<Single>();
        world.createObject("thing-" + scene.name());
    });
    w.loadScene(0);
    ASSERT_TRUE(Single::Instance);
    Single* first = Single::Instance.get();
    GameObject& keeper = w.createObject("keeper");
    w.dontDestroyOnLoad(keeper);

    w.step(kFrame);
    w.loadScene("second");  // outside a frame: at once
    EXPECT_EQ(w.activeScene().name(), "second");
    EXPECT_EQ(w.activeScene().index(), 1);
    // The count includes the first load by index as well as the second by name.
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(w.find("thing-first"), nullptr);
    EXPECT_NE(w.find("keeper"), nullptr);
    // The first scene's instance went with its scene, so the new one registered itself.
    ASSERT_TRUE(Single::Instance);
    EXPECT_NE(Single::Instance.get(), first);
    EXPECT_EQ(Single::Instance->gameObject().name(), "single-second");
    Single::Instance.reset();
}

TEST(Scenes, LoadRequestedInsideAFrameHappensAfterIt) {
    World w;
    w.setSceneList({"one", "two"});
    w.setSceneBuilder([](World& world, engine::Scene& scene) { world.createObject("obj-" + scene.name()); });
    w.loadScene(0);
    struct Loader : engine::Component {
        void onUpdate() override {
            world().loadScene(1);
            stillHere = world().find("obj-one") != nullptr;
        }
        bool stillHere = false;
    };
    auto& l = w.find("obj-one")->addComponent<Loader>();
    // A component's first update shares the frame with its start, so the load is asked for here
    // and carried out when this step ends. The next step runs scene "two", which has no Loader.
    w.step(kFrame);  // start
    w.step(kFrame);
    (void)l;
    EXPECT_NE(w.find("obj-two"), nullptr);
    EXPECT_EQ(w.find("obj-one"), nullptr);
}

TEST(Scenes, SecondSingleRemovesItsOwnObject) {
    World w;
    w.createObject("one").addComponent<Single>();
    w.createObject("two").addComponent<Single>();
    EXPECT_EQ(Single::Instance->gameObject().name(), "one");
    EXPECT_EQ(w.find("two"), nullptr);
    Single::Instance.reset();
}

// ---- operations ----

TEST(Operations, CalledByNameWithArgumentChecks) {
    World w;
    auto& h = w.createObject("a").addComponent<Holder>();
    // Set up ahead of the calls, so that it catches the errors the two refused ones log.
    engine::LogCapture log;
    EXPECT_TRUE(engine::callOperation(h, "Poke"));
    EXPECT_TRUE(engine::callOperation(h, "Add", 4));
    EXPECT_EQ(h.calls, 5);
    // A wrong argument type and an unknown name are both refused with false and one logged error
    // each; calls stays at 1 + 4 = 5.
    EXPECT_FALSE(engine::callOperation(h, "Add", std::string("x")));
    EXPECT_FALSE(engine::callOperation(h, "Missing"));
    EXPECT_EQ(h.calls, 5);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 2u);
    EXPECT_EQ(h.gameObject().sendMessage("Poke"), 1);
}

}  // namespace worldtest
