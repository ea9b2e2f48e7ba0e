/*
 * Drives the animation state machine frame by frame and compares its behaviour with exact expected
 * logs. Playback tests build a set from JSON, give it to an object, step the world and read the
 * state name, the normalized time and the lines gathered by a log component. Hooks and event
 * functions write to that log, so its line order is the callback order. It pins one update as:
 * advance time, fire passed events, run update hooks, then take at most one transition with its
 * exit and enter hooks. Loading tests check error texts, and a second set of hooks with a latch
 * plays a combo.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animator.hpp"
#include "engine/scene/assets.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "tests/support/scenes.hpp"

namespace animtest {

using engine::Animator;
using engine::AnimatorController;
using engine::GameObject;
using SetPtr = std::shared_ptr<const AnimatorController>;

// Receives animation events and the recording hook's notes. `onNote` lets a test make a
// hook or an event misbehave at a chosen moment.
class AnimTestLog : public engine::Component {
public:
    std::vector<std::string> lines;
    std::function<void(Animator&, const std::string&)> onNote;

    // The line is stored before the callback runs, so whatever the callback sets off is logged
    // behind it: swapping the set on "exit A" gives "exit A", then "enter Z". The Animator is
    // dereferenced unchecked, so an object whose log has an `onNote` needs an Animator as well.
    void note(const std::string& line) {
        lines.push_back(line);
        if (onNote) {
            auto fn = onNote;  // the callback may replace itself
            fn(*getComponent<Animator>(), line);
        }
    }
    // These four are called by name from an event's "function" key. Each takes a different
    // argument type, so the logged prefix shows which form the argument arrived in. std::to_string
    // prints a float with six decimals, hence "float 2.500000" for 2.5.
    void Mark(const std::string& s) { note("event " + s); }
    void Count(int n) { note("int " + std::to_string(n)); }
    void Ratio(float f) { note("float " + std::to_string(f)); }
    void Flag(bool b) { note(b ? "bool true" : "bool false"); }
};

// A stand-in for the game's combo latch.
class AnimTestLatch : public engine::Component {
public:
    // `canReceive` is the gate and `received` the latched press. They are two flags because a
    // press can stay latched while a newly entered state opens the gate again. A press closes the
    // gate, so another one is ignored until a hook reopens it.
    bool canReceive = false;
    bool received = false;
    void Press() {
        if (!canReceive) return;
        canReceive = false;
        received = true;
    }
};

// Writes "enter/update/exit STATE" with the state the animator reports while the hook runs.
class RecorderHook : public engine::StateBehaviour {
public:
    void onStateEnter(Animator& a) override { note(a, "enter "); }
    void onStateUpdate(Animator& a) override { note(a, "update "); }
    void onStateExit(Animator& a) override { note(a, "exit "); }

private:
    // The state name is asked of the animator at each call, so the log also proves that an exit
    // hook still sees the state being left and an enter hook already sees the new one. Objects
    // without a log are passed over quietly.
    void note(Animator& a, const char* what) {
        if (auto* log = a.gameObject().getComponent<AnimTestLog>()) log->note(what + a.currentStateName());
        // Touches the hook after the callback, so a set freed under a running hook shows.
        ++notes_;
    }
    int notes_ = 0;
};

// Combo-like hooks: the idle state turns a latched press into "Atack1", the windows after
// the first and second hit into "Atack2" and "Atack3".
class LatchIdle : public engine::StateBehaviour {
public:
    // Clears `received` too, so a press left over from an earlier state cannot start a new combo.
    // The window hooks differ here: they keep it.
    void onStateEnter(Animator& a) override {
        auto* l = a.gameObject().getComponent<AnimTestLatch>();
        l->canReceive = true;
        l->received = false;
    }
    void onStateUpdate(Animator& a) override { fireIfLatched(a, "Atack1"); }
    // Shared by the idle and window hooks, which differ only in the trigger they pass. The object
    // must have an AnimTestLatch, since the pointer is used unchecked. The trigger is set inside
    // the update hook, ahead of the transition check, so the state changes in the same frame.
    static void fireIfLatched(Animator& a, const char* trigger) {
        auto* l = a.gameObject().getComponent<AnimTestLatch>();
        if (!l->received) return;
        a.setTrigger(trigger);
        l->received = false;
        // Flips the gate rather than opening it, so the result depends on when the press came. A
        // press made within this state has closed the gate, so the flip opens it and the next hit
        // can latch another press. A press carried in from before had its gate reopened by the
        // enter hook, so the flip closes it and presses during the next hit are lost.
        l->canReceive = !l->canReceive;
    }
};
class LatchWindowOne : public engine::StateBehaviour {
public:
    // Opens the gate but leaves `received` alone, so a press latched during the preceding hit
    // survives and fires in the window's first update.
    void onStateEnter(Animator& a) override { a.gameObject().getComponent<AnimTestLatch>()->canReceive = true; }
    void onStateUpdate(Animator& a) override { LatchIdle::fireIfLatched(a, "Atack2"); }
};
// Keeps the inherited enter hook, so the gate opens the same way; only the trigger differs.
class LatchWindowTwo : public LatchWindowOne {
public:
    void onStateUpdate(Animator& a) override { LatchIdle::fireIfLatched(a, "Atack3"); }
};

}  // namespace animtest

GF_REGISTER_COMPONENT(animtest::AnimTestLog, "AnimTestLog") {
    // These strings are the names that an animation event's "function" is matched against.
    // Renaming one turns its events into ones nobody receives, which are only logged, so the tests
    // would see missing lines rather than an error.
    t.op("Mark", &animtest::AnimTestLog::Mark)
        .op("Count", &animtest::AnimTestLog::Count)
        .op("Ratio", &animtest::AnimTestLog::Ratio)
        .op("Flag", &animtest::AnimTestLog::Flag);
}
// The registered name is what scene text gives under "type" to add this component.
GF_REGISTER_COMPONENT(animtest::AnimTestLatch, "AnimTestLatch") { t.op("Press", &animtest::AnimTestLatch::Press); }
// Sets refer to hooks by these strings in a state's "behaviours" list. A name that is not
// registered makes the whole set fail to load, as one of the error cases below checks.
GF_REGISTER_STATE_BEHAVIOUR(animtest::RecorderHook, "AnimTestRecorder");
GF_REGISTER_STATE_BEHAVIOUR(animtest::LatchIdle, "AnimTestLatchIdle");
GF_REGISTER_STATE_BEHAVIOUR(animtest::LatchWindowOne, "AnimTestLatchWindowOne");
GF_REGISTER_STATE_BEHAVIOUR(animtest::LatchWindowTwo, "AnimTestLatchWindowTwo");

namespace animtest {
namespace {

using Lines = std::vector<std::string>;

// Frames of 1/8 s keep every clip time below exact in binary.
constexpr float kDt = 0.125f;

// Hands the set over as a shared pointer to const, the form setController takes, so several
// animators can use one set and none can alter it. `file` only labels the set; the text comes from
// the caller.
SetPtr makeSet(const std::string& text, const std::string& file = "animations/test.json") {
    return std::make_shared<const AnimatorController>(AnimatorController::fromJson(engine::json::parse(text), file));
}

std::filesystem::path testData() { return std::filesystem::path(GATEFALL_TEST_DIR) / "data"; }

// GoogleTest builds a new fixture for each test, so the world with its objects, loaded sets and
// time scale starts fresh every time.
class AnimatorTest : public ::testing::Test {
protected:
    engine::World world;

    // The log has to be added before the controller is set: setController on an active object
    // enters the default state at once, and an enter hook that finds no log records nothing. A
    // unit whose default state has a recorder therefore starts with one "enter" line.
    GameObject& unit(const SetPtr& set, const std::string& name = "Unit") {
        auto& o = world.createObject(name);
        o.addComponent<AnimTestLog>();
        o.addComponent<Animator>().setController(set);
        return o;
    }
    static Animator& anim(GameObject& o) { return *o.getComponent<Animator>(); }
    static AnimTestLog& log(GameObject& o) { return *o.getComponent<AnimTestLog>(); }
    // Moves the lines out and leaves an empty list, so each check covers only what was logged
    // since the previous one.
    static Lines take(GameObject& o) { return std::exchange(log(o).lines, {}); }
    // One step is one animator update. Passing a larger `dt` makes a single long frame, which is
    // not the same as several short ones, since only one transition is taken per update.
    void frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }
};

// Idle loops; Hit plays once and goes back to Idle at the end of its clip.
const char* kIdleHit = R"({
  "parameters": [{"name": "Atack", "type": "trigger"}, {"name": "Other", "type": "trigger"}],
  "states": [
    {"name": "Idle", "length": 1, "loop": true, "behaviours": ["AnimTestRecorder"]},
    {"name": "Hit", "length": 0.5, "behaviours": ["AnimTestRecorder"]},
    {"name": "Hit2", "length": 0.5}
  ],
  "transitions": [
    {"from": "Idle", "to": "Hit", "conditions": [{"parameter": "Atack"}]},
    {"from": "Hit", "to": "Hit2", "conditions": [{"parameter": "Other"}]},
    {"from": "Hit", "to": "Idle", "exitTime": 1},
    {"from": "Hit2", "to": "Idle", "exitTime": 1}
  ]
})";

// ---- loading ----

TEST_F(AnimatorTest, LoadsASetFromItsDataFileAndScenesNameIt) {
    world.setContentDir(testData());
    SetPtr set = world.assets().get<AnimatorController>("combo");
    EXPECT_EQ(set->name(), "combo");
    EXPECT_EQ(set->fileName(), "animations/combo.json");
    // Asserted rather than expected, because the lines below index into this list and would read
    // past its end if it were shorter.
    ASSERT_EQ(set->parameters().size(), 6u);
    EXPECT_EQ(set->parameters()[3].name, "Movimiento");
    EXPECT_EQ(set->parameters()[4].defaultValue.flag, true);
    EXPECT_EQ(set->parameters()[5].defaultValue.integer, 3);
    EXPECT_EQ(set->states()[static_cast<std::size_t>(set->defaultState())].name, "Idle");
    EXPECT_EQ(set->findState("Run"), 1);
    EXPECT_FLOAT_EQ(set->states()[1].speed, 2);
    EXPECT_EQ(set->anyStateTransitions().size(), 1u);
    // Compares pointers, not contents: a second request has to return the very same set.
    EXPECT_EQ(world.assets().get<AnimatorController>("combo"), set) << "loaded once per world";

    // A scene names the set; its objects start in the default state with its defaults.
    testsupport::loadSceneText(world, "arena", R"({"objects": [{"name": "Warrior", "components": [
            {"type": "AnimTestLatch"},
            {"type": "Animator", "fields": {"controller": "combo", "speed": 0.5}}]}]})");
    // The combo set's idle hook writes to a latch on its own object without checking for one,
    // which is why the scene text above includes that component.
    GameObject* warrior = world.find("Warrior");
    ASSERT_NE(warrior, nullptr);
    Animator& a = *warrior->getComponent<Animator>();
    EXPECT_EQ(a.controller(), set);
    EXPECT_FLOAT_EQ(a.speed, 0.5f);
    EXPECT_EQ(a.currentStateName(), "Idle");
    EXPECT_TRUE(a.getBool("Vivo"));
    EXPECT_EQ(a.getInteger("Golpes"), 3);
    // Writing the field back gives the short name the scene used, not the path
    // "animations/combo.json", so the value can be loaded again as it stands.
    EXPECT_EQ(a.typeInfo().field("controller")->write(a), engine::json::Value("combo"));

    // Copies share the set and run on their own.
    GameObject& copy = world.instantiate(*warrior);
    Animator& b = *copy.getComponent<Animator>();
    EXPECT_EQ(b.controller(), set);
    // "Vivo" starts as true from the set's default. Clearing it on the copy moves only the copy,
    // which shows that the set holds the defaults while each animator holds its own current
    // values.
    b.setBool("Vivo", false);
    frames(1);
    EXPECT_EQ(b.currentStateName(), "Dead");
    EXPECT_EQ(a.currentStateName(), "Idle");
}

TEST_F(AnimatorTest, ASceneNamingAMissingOrBrokenSetFailsWithBothFiles) {
    world.setContentDir(testData());
    engine::Scene scene(world, "t", -1, false);
    // The argument is pasted in as raw JSON, so a string has to bring its own quotes, while a bare
    // 3 becomes a number.
    auto load = [&](const char* controller) {
        std::string text = std::string(R"({"objects": [{"name": "U", "components": [{"type": "Animator", "fields": {"controller": )") +
                           controller + "}}]}]}";
        engine::loadSceneJson(world, scene, engine::json::parse(text), "scenes/t.json");
    };
    // A failure inside the set must be reported with its outer place too: the scene file, the
    // field that named the set and the file that was looked for. FAIL records and returns without
    // throwing, so the handler below does not see it.
    try {
        load(R"("nothing_here")");
        FAIL() << "expected a LoadError";
    } catch (const engine::LoadError& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("scenes/t.json"), std::string::npos) << m;
        EXPECT_NE(m.find("field 'controller'"), std::string::npos) << m;
        EXPECT_NE(m.find("animations/nothing_here.json"), std::string::npos) << m;
    }
    // A number is no set name, and a name that climbs out with ".." must not load either. Here
    // only the error type is pinned, not the wording.
    EXPECT_THROW(load("3"), engine::LoadError);
    EXPECT_THROW(load(R"("../secrets")"), engine::LoadError);
}

TEST(AnimatorControllerErrors, EveryMistakeNamesTheFileAndThePlace) {
    const std::string state = R"({"name": "A", "length": 1})";
    const std::string twoStates = R"("states": [{"name": "A", "length": 1}, {"name": "B", "length": 1}])";
    const std::string params = R"("parameters": [{"name": "Speed", "type": "float"}, {"name": "Alive", "type": "bool"},
                                                {"name": "Go", "type": "trigger"}, {"name": "Hits", "type": "int"}])";
    // These three helpers wrap a fragment in an otherwise valid set, so that the fragment holds
    // the only mistake. A fragment may contain several comma-separated objects, which is how the
    // duplicate names and the "transition 2" case are made.
    auto withTransition = [&](const std::string& t) { return "{" + params + ", " + twoStates + R"(, "transitions": [)" + t + "]}"; };
    auto withState = [&](const std::string& s) { return R"({"states": [)" + s + "]}"; };
    auto withParam = [&](const std::string& p) { return R"({"parameters": [)" + p + R"(], "states": [)" + state + "]}"; };

    // Each pair is a faulty set and a piece of the message it must produce. Places count from 1,
    // and an item goes by its name once it has one: a state without "name" is "state 1", with it
    // "state 'A'". Nested places are chained from the outside in, such as transition, then
    // condition.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"[]", "an animation set must be a JSON object"},
        {R"({"states": [)" + state + R"(], "stats": 1})", R"(unknown key "stats")"},
        {"{}", R"("states" is missing)"},
        {R"({"states": []})", "needs at least one state"},
        {R"({"states": {}})", R"("states" must be an array, found object)"},
        {withState(R"({"name": "A"})"), R"(state 'A': "length" is missing)"},
        {withState(R"({"name": "A", "length": 0})"), R"(state 'A': "length" must be above 0)"},
        {withState(R"({"name": "A", "length": "1"})"), R"(state 'A': "length" must be a number, found string)"},
        {withState(R"({"name": "A", "length": 1, "speed": -1})"), R"(state 'A': "speed" cannot be negative)"},
        {withState(R"({"name": "A", "length": 1, "loop": "yes"})"), R"(state 'A': "loop" must be a bool)"},
        {withState(R"({"name": "A", "length": 1, "lenght": 1})"), R"(state 'A': unknown key "lenght")"},
        {withState(R"({"length": 1})"), R"(state 1: "name" is missing)"},
        {withState(state + ", " + state), "state 'A': a second state with this name"},
        {withState(R"({"name": "Any", "length": 1})"), "state 'Any': \"Any\" is reserved"},
        {withState(R"({"name": "A", "length": 1, "behaviours": ["IdleBehavior"]})"),
         "state 'A': no state behaviour named 'IdleBehavior'"},
        {withState(R"({"name": "A", "length": 1, "behaviours": [3]})"), "state 'A': \"behaviours\" element 1 must be a string"},
        {withState(R"({"name": "A", "length": 1, "events": [{"time": 2, "function": "F"}]})"),
         R"(state 'A': event 1: "time" 2 is outside the clip (0 to 1 seconds))"},
        {withState(R"({"name": "A", "length": 1, "events": [{"time": 0.5}]})"), R"(state 'A': event 1: "function" is missing)"},
        {withState(R"({"name": "A", "length": 1, "events": [{"time": 0.5, "function": "F", "arg": null}]})"),
         R"(state 'A': event 1: "arg" must be a bool, a number or a string, found null)"},
        {withState(R"({"name": "A", "length": 1, "events": [{"time": 0.5, "function": "F", "args": 1}]})"),
         R"(state 'A': event 1: unknown key "args")"},
        {withParam(R"({"name": "p", "type": "double"})"), R"(parameter 'p': unknown type "double")"},
        {withParam(R"({"name": "p", "type": "bool", "default": 1})"), R"(parameter 'p': "default" of a bool must be true or false)"},
        {withParam(R"({"name": "p", "type": "int", "default": 1.5})"), R"(parameter 'p': "default" of an int must be a whole number, found 1.5)"},
        {withParam(R"({"name": "p", "type": "trigger", "default": false})"), "parameter 'p': a trigger has no \"default\""},
        {withParam(R"({"name": "p", "type": "float"}, {"name": "p", "type": "bool"})"), "parameter 'p': a second parameter with this name"},
        {withParam(R"({"type": "float"})"), R"(parameter 1: "name" is missing)"},
        {R"({"defaultState": "B", "states": [)" + state + "]}", R"("defaultState": no state named 'B')"},
        {withTransition(R"({"from": "X", "to": "A", "exitTime": 1})"), R"(transition 1 (X -> A): "from": no state named 'X')"},
        {withTransition(R"({"from": "A", "to": "Y", "exitTime": 1})"), R"(transition 1 (A -> Y): "to": no state named 'Y')"},
        {withTransition(R"({"from": "A", "to": "Any", "exitTime": 1})"), R"(transition 1 (A -> Any): "to" cannot be "Any")"},
        {withTransition(R"({"from": "A", "to": "B"})"), R"(transition 1 (A -> B): a transition needs "conditions" or an "exitTime")"},
        {withTransition(R"({"from": "A", "to": "B", "exitTime": -0.5})"), R"(transition 1 (A -> B): "exitTime" cannot be negative)"},
        {withTransition(R"({"from": "A", "to": "B", "exit": 1})"), R"(transition 1 (A -> B): unknown key "exit")"},
        {withTransition(R"({"from": "A", "to": "B", "exitTime": 1, "canTransitionToSelf": true})"),
         R"(transition 1 (A -> B): "canTransitionToSelf" is for transitions from "Any")"},
        {withTransition(R"({"from": "A", "to": "B", "exitTime": 1}, {"from": "B", "to": "A", "conditions": [{"parameter": "Sped", "greater": 1}]})"),
         "transition 2 (B -> A): condition 1: no parameter named 'Sped'"},
        {withTransition(R"({"from": "A", "to": "B", "conditions": [{"parameter": "Alive", "greater": 1}]})"),
         R"(transition 1 (A -> B): condition 1: the condition on bool 'Alive' needs "is": true or false, not "greater")"},
        {withTransition(R"({"from": "A", "to": "B", "conditions": [{"parameter": "Alive", "is": 1}]})"),
         R"(condition 1: "is" must be true or false, found number)"},
        {withTransition(R"({"from": "A", "to": "B", "conditions": [{"parameter": "Speed", "is": true}]})"),
         R"(condition 1: the condition on float 'Speed' needs one of "greater", "less" or "equals", not "is")"},
        {withTransition(R"({"from": "A", "to": "B", "conditions": [{"parameter": "Speed"}]})"),
         R"(condition 1: the condition on float 'Speed' needs one of "greater", "less" or "equals")"},
        {withTransition(R"({"from": "A", "to": "B", "conditions": [{"parameter": "Speed", "greater": 1, "less": 2}]})"),
         R"(condition 1: a condition takes one test, found "greater" and "less")"},
        {withTransition(R"({"from": "A", "to": "B", "conditions": [{"parameter": "Speed", "greater": "1"}]})"),
         R"(condition 1: "greater" must be a number, found string)"},
        {withTransition(R"({"from": "A", "to": "B", "conditions": [{"parameter": "Hits", "equals": 0.5}]})"),
         R"(condition 1: "equals" for int 'Hits' must be a whole number, found 0.5)"},
        {withTransition(R"({"from": "A", "to": "B", "conditions": [{"parameter": "Go", "is": true}]})"),
         R"(condition 1: the condition on trigger 'Go' takes no "is")"},
        {withTransition(R"({"from": "A", "to": "B", "conditions": [{"parameter": "Go", "when": 1}]})"),
         R"(condition 1: unknown key "when")"},
        {withTransition(R"({"from": "A", "to": "B", "conditions": ["Go"]})"), "condition 1: a condition must be a JSON object"},
    };
    for (const auto& [text, expected] : cases) {
        // Adds the JSON text to every failure reported in this round, since the cases share the
        // same lines of code.
        SCOPED_TRACE(text);
        try {
            AnimatorController::fromJson(engine::json::parse(text), "animations/bad.json");
            // Records the failure and carries on, where FAIL would end the test at the first text
            // that was wrongly accepted.
            ADD_FAILURE() << "accepted";
        } catch (const engine::LoadError& e) {
            const std::string m = e.what();
            // Searching backwards from position 0 can match only at the very start, so a result of
            // 0 means the message begins with the file name.
            EXPECT_EQ(m.rfind("animations/bad.json: ", 0), 0u) << m;
            EXPECT_NE(m.find(expected), std::string::npos) << m;
        }
    }
}

TEST_F(AnimatorTest, AMissingOrUnparsableFileNamesTheFile) {
    world.setContentDir(testData());
    // The same failure without a scene around it: the set is asked for directly, so the message
    // has only the set's own file to name.
    try {
        world.assets().get<AnimatorController>("missing");
        FAIL();
    } catch (const engine::LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("animations/missing.json"), std::string::npos) << e.what();
    }
}

// ---- transitions ----

TEST_F(AnimatorTest, ATriggerTakesItsTransitionOnceAndIsConsumed) {
    GameObject& u = unit(makeSet(kIdleHit));
    Animator& a = anim(u);
    frames(2);
    EXPECT_EQ(a.currentStateName(), "Idle");
    // Setting a trigger only marks it; nothing changes until the next update checks the
    // transitions.
    a.setTrigger("Atack");
    frames(1);
    EXPECT_EQ(a.currentStateName(), "Hit");
    // Time advances before the transition is taken, so the new state begins at exactly 0 and gets
    // nothing of the frame that led into it.
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0);
    frames(4);  // the end of Hit's clip: back to Idle
    EXPECT_EQ(a.currentStateName(), "Idle");
    frames(3);
    EXPECT_EQ(a.currentStateName(), "Idle") << "the trigger was used up by the first transition";

    // A trigger no transition of the current state uses waits until one does.
    a.setTrigger("Other");
    // "Other" is used only by the transition from Hit to Hit2, so in Idle it stays pending through
    // these updates.
    frames(2);
    EXPECT_TRUE(a.isInState("Idle"));
    a.setTrigger("Atack");
    frames(1);
    EXPECT_TRUE(a.isInState("Hit"));
    // The pending "Other" is taken in Hit's first update, long before the exit time at the end of
    // its clip would have led back to Idle.
    frames(1);
    EXPECT_TRUE(a.isInState("Hit2"));

    // resetTrigger withdraws it.
    frames(4);
    // Hit2 lasts 0.5 s, which is four frames. The trigger has to be set and withdrawn in Idle,
    // where it would otherwise have been taken.
    ASSERT_TRUE(a.isInState("Idle"));
    a.setTrigger("Atack");
    a.resetTrigger("Atack");
    frames(2);
    EXPECT_TRUE(a.isInState("Idle"));
}

TEST_F(AnimatorTest, AtMostOneTransitionPerUpdate) {
    // B would leave at once to C, but only in the next update.
    GameObject& u = unit(makeSet(R"({"parameters": [{"name": "Go", "type": "bool"}],
      "states": [{"name": "A", "length": 1}, {"name": "B", "length": 1}, {"name": "C", "length": 1}],
      "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "Go", "is": true}]},
                      {"from": "B", "to": "C", "conditions": [{"parameter": "Go", "is": true}]}]})"));
    // "Go" is a bool and is not used up like a trigger, so both transitions hold at once. Only the
    // limit of one per update keeps the unit in B for a frame.
    anim(u).setBool("Go", true);
    frames(1);
    EXPECT_EQ(anim(u).currentStateName(), "B");
    frames(1);
    EXPECT_EQ(anim(u).currentStateName(), "C");
}

TEST_F(AnimatorTest, ExitTimesOnClipsThatPlayOnceAndOnLoops) {
    GameObject& u = unit(makeSet(R"({"parameters": [{"name": "Stop", "type": "bool"}],
      "states": [{"name": "Once", "length": 0.5}, {"name": "Half", "length": 1},
                 {"name": "Walk", "length": 0.5, "loop": true}, {"name": "Still", "length": 1}],
      "transitions": [{"from": "Once", "to": "Half", "exitTime": 1},
                      {"from": "Half", "to": "Walk", "exitTime": 0.5},
                      {"from": "Walk", "to": "Still", "exitTime": 1, "conditions": [{"parameter": "Stop", "is": true}]}]})"));
    // An exit time is a fraction of the clip, not seconds. Once is 0.5 s long, so exit time 1
    // falls in its fourth frame; Half is 1 s long with exit time 0.5, which also comes to four
    // frames.
    Animator& a = anim(u);
    frames(3);  // 0.375 of 0.5 s
    EXPECT_EQ(a.currentStateName(), "Once");
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.75f);
    frames(1);  // the end of the clip
    EXPECT_EQ(a.currentStateName(), "Half");
    frames(3);
    EXPECT_EQ(a.currentStateName(), "Half");
    frames(1);  // 0.5 of its 1 s clip
    EXPECT_EQ(a.currentStateName(), "Walk");

    // On a loop the exit time is met at the end of each loop, not in between.
    frames(5);  // 1.25 loops
    // The condition turns true after the loop end at 1.0 has gone by, and a missed exit time is
    // not made up for. Each frame adds 0.125 / 0.5 = 0.25 loops, so two more frames reach 1.75 and
    // the third meets the next chance at 2.0.
    a.setBool("Stop", true);
    frames(2);
    EXPECT_EQ(a.currentStateName(), "Walk");
    // The normalized time of a loop keeps counting whole passes, so this is 1.75 and not 0.75.
    EXPECT_FLOAT_EQ(a.normalizedTime(), 1.75f);
    frames(1);  // the end of the second loop
    EXPECT_EQ(a.currentStateName(), "Still");
}

TEST_F(AnimatorTest, AnyStateTransitionsComeFirstAndDoNotRestartTheirTarget) {
    GameObject& u = unit(makeSet(R"({"parameters": [{"name": "Alive", "type": "bool", "default": true},
                                                   {"name": "Hurt", "type": "trigger"}, {"name": "Go", "type": "bool"}],
      "states": [{"name": "Idle", "length": 1, "loop": true}, {"name": "Run", "length": 1, "loop": true},
                 {"name": "Pain", "length": 1, "behaviours": ["AnimTestRecorder"]},
                 {"name": "Dead", "length": 1, "behaviours": ["AnimTestRecorder"]}],
      "transitions": [
        {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Go", "is": true}]},
        {"from": "Any", "to": "Dead", "conditions": [{"parameter": "Alive", "is": false}]},
        {"from": "Any", "to": "Pain", "conditions": [{"parameter": "Hurt"}], "canTransitionToSelf": true},
        {"from": "Pain", "to": "Idle", "exitTime": 1}]})"));
    Animator& a = anim(u);
    // Both Idle's own transition and an Any transition hold: the Any one wins.
    a.setBool("Go", true);
    // The transition from Idle comes before the Any ones in the text above, so the outcome cannot
    // be a matter of list order.
    a.setTrigger("Hurt");
    frames(1);
    EXPECT_EQ(a.currentStateName(), "Pain");
    frames(2);
    a.setTrigger("Hurt");  // allowed to restart itself
    frames(1);
    EXPECT_EQ(a.currentStateName(), "Pain");
    // The clip was 0.25 s in before this frame, so 0 proves a real restart and not merely that
    // Pain was still playing.
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0);
    // Three frames after the entry give three updates, and the third one ends in the restart.
    // Entering the same state again runs its exit and enter hooks like any other change.
    EXPECT_EQ(take(u), (Lines{"enter Pain", "update Pain", "update Pain", "update Pain", "exit Pain", "enter Pain"}));

    // From any state, and a held bool does not re-enter the target every update.
    a.setBool("Alive", false);
    // The first frame moves Pain to Dead at time 0, and the other five play 5 x 0.125 = 0.625 of
    // its 1 s clip. The condition holds all along, but without "canTransitionToSelf" it is ignored
    // while Dead is current; a restart each frame would keep the time at 0.
    frames(6);
    EXPECT_EQ(a.currentStateName(), "Dead");
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.625f);
    Lines l = take(u);
    EXPECT_EQ(std::count(l.begin(), l.end(), "enter Dead"), 1);
}

TEST_F(AnimatorTest, ConditionsCompareTheirParameters) {
    struct Case {
        const char* type;
        const char* condition;
        std::function<void(Animator&)> set;
        bool taken;
    };
    // Greater and less are strict, so an equal value is not enough. The first case also pins the
    // precision: 0.1f is slightly above the double 0.1, so it would count as greater if the
    // threshold from the JSON were not compared as a float. The empty lambdas leave the bool at
    // its default of false.
    const std::vector<Case> cases = {
        {"float", R"("greater": 0.1)", [](Animator& a) { a.setFloat("P", 0.1f); }, false},
        {"float", R"("greater": 0.1)", [](Animator& a) { a.setFloat("P", 0.11f); }, true},
        {"float", R"("less": 0.1)", [](Animator& a) { a.setFloat("P", 0.1f); }, false},
        {"float", R"("less": 0.1)", [](Animator& a) { a.setFloat("P", -3.0f); }, true},
        {"float", R"("equals": 0.5)", [](Animator& a) { a.setFloat("P", 0.5f); }, true},
        {"float", R"("equals": 0.5)", [](Animator& a) { a.setFloat("P", 0.25f); }, false},
        {"int", R"("greater": 2)", [](Animator& a) { a.setInteger("P", 2); }, false},
        {"int", R"("greater": 2)", [](Animator& a) { a.setInteger("P", 3); }, true},
        {"int", R"("less": 0)", [](Animator& a) { a.setInteger("P", -1); }, true},
        {"int", R"("equals": 3)", [](Animator& a) { a.setInteger("P", 3); }, true},
        {"int", R"("equals": 3)", [](Animator& a) { a.setInteger("P", 4); }, false},
        {"bool", R"("is": true)", [](Animator& a) { a.setBool("P", true); }, true},
        {"bool", R"("is": true)", [](Animator&) {}, false},
        {"bool", R"("is": false)", [](Animator&) {}, true},
        {"bool", R"("is": false)", [](Animator& a) { a.setBool("P", true); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.condition);
        GameObject& u = unit(makeSet(std::string(R"({"parameters": [{"name": "P", "type": ")") + c.type + R"("}],
          "states": [{"name": "A", "length": 1}, {"name": "B", "length": 1}],
          "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "P", )" + c.condition + "}]}]}"));
        // The value is written after the unit has been set up, because starting a set puts every
        // parameter back to its default.
        c.set(anim(u));
        frames(1);
        EXPECT_EQ(anim(u).currentStateName(), c.taken ? "B" : "A");
        // Removes this round's unit so that the next steps drive only the new one.
        world.destroy(u);
    }

    // Every condition of a transition has to hold.
    GameObject& u = unit(makeSet(R"({"parameters": [{"name": "Speed", "type": "float"}, {"name": "Alive", "type": "bool"}],
      "states": [{"name": "A", "length": 1}, {"name": "B", "length": 1}],
      "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "Speed", "greater": 1}, {"parameter": "Alive", "is": true}]}]})"));
    // Only the first condition holds now, so the unit has to stay in A until "Alive" is set as
    // well.
    anim(u).setFloat("Speed", 2);
    frames(1);
    EXPECT_EQ(anim(u).currentStateName(), "A");
    anim(u).setBool("Alive", true);
    frames(1);
    EXPECT_EQ(anim(u).currentStateName(), "B");
}

// ---- hooks ----

TEST_F(AnimatorTest, HooksRunEnterOnEntryUpdateAfterwardsAndExitBeforeTheNextEnter) {
    GameObject& u = unit(makeSet(kIdleHit));
    EXPECT_EQ(take(u), Lines{"enter Idle"}) << "the default state is entered on activation";
    frames(2);
    anim(u).setTrigger("Atack");
    frames(2);
    // The third update belongs to Idle up to the end: its update hook runs, then exit and enter.
    // Hit gets no update in the frame that enters it; its first one comes in the fourth frame.
    EXPECT_EQ(take(u), (Lines{"update Idle", "update Idle", "update Idle", "exit Idle", "enter Hit", "update Hit"}));
    frames(3);  // Hit ends at its fourth update, which runs its update hook before leaving
    EXPECT_EQ(take(u), (Lines{"update Hit", "update Hit", "update Hit", "exit Hit", "enter Idle"}));
}

TEST_F(AnimatorTest, ActivationStartsAfreshAndSwitchingOffCallsNoExitHook) {
    GameObject& u = unit(makeSet(R"({"parameters": [{"name": "Go", "type": "trigger"}, {"name": "Speed", "type": "float", "default": 1.5}],
      "states": [{"name": "A", "length": 1, "behaviours": ["AnimTestRecorder"]}, {"name": "B", "length": 1, "loop": true, "behaviours": ["AnimTestRecorder"]}],
      "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "Go"}]}]})"));
    Animator& a = anim(u);
    a.setTrigger("Go");
    frames(3);
    // Moves "Speed" away from its default of 1.5, so that the reset on activation can be seen.
    a.setFloat("Speed", 9);
    ASSERT_EQ(a.currentStateName(), "B");
    take(u);
    u.setActive(false);
    EXPECT_EQ(take(u), Lines{}) << "no exit hook when switched off";
    frames(2);
    EXPECT_EQ(take(u), Lines{});
    u.setActive(true);
    // Checked without a step in between: switching the object on itself enters the default state,
    // resets the time and restores the parameters. B was current before, so playback does not
    // resume where it stopped.
    EXPECT_EQ(a.currentStateName(), "A");
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0);
    EXPECT_FLOAT_EQ(a.getFloat("Speed"), 1.5f);
    EXPECT_EQ(take(u), Lines{"enter A"});
    // Values set while inactive are dropped by the next activation.
    u.setActive(false);
    // Had this trigger survived, the single frame below would move A to B.
    a.setTrigger("Go");
    u.setActive(true);
    frames(1);
    EXPECT_EQ(a.currentStateName(), "A");
    // Counts animators on active objects only: the unit still exists when the count drops to 0.
    EXPECT_EQ(world.system<engine::AnimatorSystem>().animatorCount(), 1u);
    u.setActive(false);
    EXPECT_EQ(world.system<engine::AnimatorSystem>().animatorCount(), 0u);
}

// ---- animation events ----

TEST_F(AnimatorTest, EventsFireWhenPlaybackPassesThemOnEveryLoop) {
    // The events are listed out of time order, 0.25 before 0, while playback fires them by time.
    GameObject& u = unit(makeSet(R"({"states": [{"name": "Walk", "length": 0.5, "loop": true, "events": [
        {"time": 0.25, "function": "Mark", "arg": "b"}, {"time": 0, "function": "Mark", "arg": "a"},
        {"time": 0.5, "function": "Mark", "arg": "end"}]}]})"));
    std::vector<Lines> perFrame;
    // One frame at a time, with the log emptied after each, so the result shows the frame in which
    // an event fired and not just the order.
    for (int i = 0; i < 6; ++i) {
        frames(1);
        perFrame.push_back(take(u));
    }
    // A frame fires what lies after the previous time, up to and including the new one, so an
    // event exactly on a frame's end fires once and not again in the next. Time 0 has no earlier
    // frame to belong to and fires with the first one.
    const std::vector<Lines> expected = {
        {"event a"},              // (0, 0.125] and the start of the clip
        {"event b"},              // 0.25
        {},                       //
        {"event end", "event a"}, // 0.5: the end of loop 1 is the start of loop 2
        {},
        {"event b"},
    };
    EXPECT_EQ(perFrame, expected);

    // A long frame passes several loops and fires each of them in order.
    frames(1, 0.3125f);  // 0.75 -> 1.0625
    // The boundary at 1.0 s closes the second loop and opens the third. The third loop's "b" is at
    // 1.25, beyond this frame.
    EXPECT_EQ(take(u), (Lines{"event end", "event a"}));
    anim(u).speed = 4;
    frames(1, 0.25f);  // a whole 1 s: two loops
    // From 1.0625 to 2.0625: "b" at 1.25, "end" and "a" at 1.5, "b" at 1.75, "end" and "a" at 2.0.
    // One update goes through both loops without skipping or merging events.
    EXPECT_EQ(take(u), (Lines{"event b", "event end", "event a", "event b", "event end", "event a"}));
}

TEST_F(AnimatorTest, EventsOfAClipThatPlaysOnceFireOnceAndPassTheirArgument) {
    GameObject& u = unit(makeSet(R"({"states": [{"name": "Hit", "length": 0.5, "events": [
        {"time": 0, "function": "Count", "arg": 7}, {"time": 0.125, "function": "Ratio", "arg": 2.5},
        {"time": 0.25, "function": "Ratio", "arg": 3}, {"time": 0.375, "function": "Flag", "arg": true},
        {"time": 0.5, "function": "Mark", "arg": "last"}]}]})"));
    // Ten frames are 1.25 s, more than twice the clip, so an event that repeated would show up.
    // The first frame covers both time 0 and time 0.125.
    frames(10);
    // The whole number 3 reaches Ratio as a float: the argument is fitted to the type the
    // receiving function takes, not to how it is written in the JSON.
    EXPECT_EQ(take(u), (Lines{"int 7", "float 2.500000", "float 3.000000", "bool true", "event last"}));
}

TEST_F(AnimatorTest, AnEventNobodyReceivesIsLoggedOnceAndPlaybackGoesOn) {
    engine::LogCapture logs;
    GameObject& u = unit(makeSet(R"({"states": [{"name": "Run", "length": 0.25, "loop": true, "events": [
        {"time": 0.125, "function": "Footstep"}, {"time": 0.125, "function": "Mark", "arg": "after"}]}]})"));
    // Eight frames are 1 s, or four loops of the 0.25 s clip. "Footstep" comes up four times but
    // is reported once, while "Mark" is delivered in each loop, giving the four lines below.
    frames(8);
    EXPECT_EQ(logs.count("Footstep"), 1u);
    EXPECT_TRUE(logs.contains("animations/test.json")) << "the warning names the file";
    EXPECT_EQ(take(u).size(), 4u) << "the next event of the same instant still fires";
}

// ---- freezing ----

TEST_F(AnimatorTest, NothingMovesWhileTimeDoesNotAdvance) {
    // SPEED is a placeholder, so this is not valid JSON until withSpeed has filled it in. The
    // event at time 0 shows that even the start of a clip waits for time to move.
    const std::string text = R"({"parameters": [{"name": "Go", "type": "trigger"}],
      "states": [{"name": "A", "length": 1, "loop": true, "speed": SPEED, "behaviours": ["AnimTestRecorder"],
                  "events": [{"time": 0, "function": "Mark", "arg": "tick"}]},
                 {"name": "B", "length": 1}],
      "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "Go"}]}]})";
    // Works on a copy of the text, so each way gets its own value. The search is case-sensitive
    // and so skips the "speed" key in front of the placeholder. The lambda returns by value, so
    // the result outlives the local string.
    auto withSpeed = [&](const char* s) {
        std::string t = text;
        return t.replace(t.find("SPEED"), 5, s);
    };
    struct Way {
        const char* name;
        std::function<GameObject&()> make;
        std::function<void(GameObject&)> thaw;
    };
    // The lambdas spell out their reference return type, because a deduced one would try to return
    // a copy of the object. The time scale belongs to the world, so its thaw also has to put it
    // back for the way that follows.
    const std::vector<Way> ways = {
        {"animator speed 0", [&]() -> GameObject& { GameObject& u = unit(makeSet(withSpeed("1"))); anim(u).speed = 0; return u; },
         [](GameObject& u) { anim(u).speed = 1; }},
        {"time scale 0", [&]() -> GameObject& { world.setTimeScale(0); return unit(makeSet(withSpeed("1"))); },
         [&](GameObject&) { world.setTimeScale(1); }},
        {"state speed 0", [&]() -> GameObject& { return unit(makeSet(withSpeed("0"))); }, nullptr},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        GameObject& u = w.make();
        // Drops "enter A": the default state is entered when the set is given, even if time stands
        // still from then on.
        take(u);
        anim(u).setTrigger("Go");
        frames(5);
        EXPECT_EQ(anim(u).currentStateName(), "A");
        EXPECT_FLOAT_EQ(anim(u).normalizedTime(), 0);
        EXPECT_EQ(take(u), Lines{}) << "no events, no update hooks, no transitions";
        // The state's speed is part of the constant set and cannot be changed afterwards, so that
        // way has no thaw.
        if (w.thaw) {
            w.thaw(u);
            frames(1);
            EXPECT_EQ(anim(u).currentStateName(), "B") << "the trigger waited";
            // The first frame in which time moves does what was held back, in the usual order: the
            // start-of-clip event, the update hook, then the waiting trigger's transition. B has
            // no hooks, so its entry leaves no line.
            EXPECT_EQ(take(u), (Lines{"event tick", "update A", "exit A"}));
        }
        world.destroy(u);
    }
}

// ---- parameters by name ----

TEST_F(AnimatorTest, UnknownParameterNamesAreLoggedOncePerAnimatorAndName) {
    engine::LogCapture logs;
    GameObject& u = unit(makeSet(R"({"parameters": [{"name": "Speed", "type": "float"}, {"name": "Go", "type": "trigger"}],
      "states": [{"name": "A", "length": 1}]})"));
    Animator& a = anim(u);
    // Misspelt on purpose. Two writes and the read below use the same wrong name and must share
    // one warning; the read falls back to 0.
    a.setFloat("Sped", 1);
    a.setFloat("Sped", 2);
    EXPECT_FLOAT_EQ(a.getFloat("Sped"), 0);
    EXPECT_EQ(logs.count("'Sped'"), 1u);
    EXPECT_TRUE(logs.contains("Unit")) << "names the object";
    a.setBool("Speed", true);  // the wrong kind of parameter
    // The read repeats the mismatch of the write above and must not be reported a second time.
    a.getBool("Speed");
    EXPECT_EQ(logs.count("is a float, not a bool"), 1u);
    a.setTrigger("Atack");
    EXPECT_EQ(logs.count("'Atack'"), 1u);
    EXPECT_FLOAT_EQ(a.getFloat("Speed"), 0) << "a misnamed write reaches no parameter";
    // The total guards against extra messages: one for 'Sped', one for "Speed" used as a bool and
    // one for 'Atack'.
    EXPECT_EQ(logs.count(engine::LogLevel::Warning), 3u);

    GameObject& other = unit(makeSet(R"({"states": [{"name": "A", "length": 1}]})"), "Other");
    anim(other).setTrigger("Atack");
    EXPECT_EQ(logs.count("'Atack'"), 2u) << "another animator reports its own";

    // An animator without a set says so, once.
    auto& bare = world.createObject("Bare").addComponent<Animator>();
    bare.setFloat("Speed", 1);
    bare.setFloat("Speed", 1);
    EXPECT_EQ(logs.count("has no animation set"), 1u);
    frames(1);
    // An animator without a set can be stepped; it has no state, so its name is empty.
    EXPECT_EQ(bare.currentStateName(), "");
}

// ---- replacing the set ----

TEST_F(AnimatorTest, SetControllerLeavesTheOldStateAndStartsTheNewSet) {
    // Both sets have an "Armed" parameter but with different defaults, and the bow set starts in
    // its second state. A value or a state position carried over from one set to the other would
    // therefore be noticed.
    const SetPtr sword = makeSet(R"({"parameters": [{"name": "Go", "type": "trigger"}, {"name": "Armed", "type": "bool"}],
      "states": [{"name": "Idle", "length": 1}, {"name": "Swing", "length": 1, "behaviours": ["AnimTestRecorder"]}],
      "transitions": [{"from": "Idle", "to": "Swing", "conditions": [{"parameter": "Go"}]}]})", "animations/sword.json");
    const SetPtr bow = makeSet(R"({"parameters": [{"name": "Armed", "type": "bool", "default": true}, {"name": "Draw", "type": "float", "default": 0.5}],
      "defaultState": "Aim",
      "states": [{"name": "Rest", "length": 1}, {"name": "Aim", "length": 1, "behaviours": ["AnimTestRecorder"]}]})", "animations/bow.json");
    GameObject& u = unit(sword);
    Animator& a = anim(u);
    a.setTrigger("Go");
    // The first frame enters Swing and the second plays it. Both lines are then dropped, so the
    // next check sees only what the swap causes.
    frames(2);
    take(u);
    a.setController(bow);
    // No step lies between the swap and this check: setController itself runs the old state's exit
    // hook and the new state's enter hook before it returns.
    EXPECT_EQ(take(u), (Lines{"exit Swing", "enter Aim"}));
    EXPECT_EQ(a.controller(), bow);
    EXPECT_EQ(a.currentStateName(), "Aim");
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0);
    EXPECT_TRUE(a.getBool("Armed")) << "the new set's defaults";
    EXPECT_FLOAT_EQ(a.getFloat("Draw"), 0.5f);
    {
        engine::LogCapture logs;
        a.setTrigger("Go");
        EXPECT_TRUE(logs.contains("'Go'")) << "the old set's names are gone";
    }
    // The same set again restarts it too.
    frames(2);
    a.setController(bow);
    // Two frames had brought the time to 0.25, so giving the same set again is a restart and not
    // ignored as no change.
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0);

    // An inactive animator only stores the set; it starts on activation.
    u.setActive(false);
    a.setController(sword);
    // Nothing of the bow set's state remains, and the sword set has not been entered yet.
    EXPECT_EQ(a.currentStateName(), "");
    u.setActive(true);
    EXPECT_EQ(a.currentStateName(), "Idle");
    // False is the sword set's default; the bow set had it true.
    EXPECT_FALSE(a.getBool("Armed"));
}

// ---- game code misbehaving during an update ----

TEST_F(AnimatorTest, HooksAndEventsMayFireTriggersSwitchOffDestroyOrReplaceTheSet) {
    // Both events sit at 0.125, the end of the first frame, so "two" shows whether the list is
    // carried on after "one" has interfered. Each case below uses its own unit, and earlier ones
    // stay in the world and keep running beside it.
    const char* text = R"({"parameters": [{"name": "Go", "type": "trigger"}],
      "states": [{"name": "A", "length": 1, "loop": true, "behaviours": ["AnimTestRecorder"],
                  "events": [{"time": 0.125, "function": "Mark", "arg": "one"}, {"time": 0.125, "function": "Mark", "arg": "two"}]},
                 {"name": "B", "length": 1, "behaviours": ["AnimTestRecorder"]}],
      "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "Go"}]}]})";

    // An event fires a trigger: taken in the same update.
    GameObject& fires = unit(makeSet(text), "Fires");
    // The trigger is set in the middle of the events but taken only after the second event and the
    // update hook, since the transition check comes last.
    log(fires).onNote = [](Animator& a, const std::string& line) {
        if (line == "event one") a.setTrigger("Go");
    };
    frames(1);
    EXPECT_EQ(anim(fires).currentStateName(), "B");
    EXPECT_EQ(take(fires), (Lines{"enter A", "event one", "event two", "update A", "exit A", "enter B"}));

    // An event switches its object off: the rest of the update is dropped.
    GameObject& off = unit(makeSet(text), "Off");
    log(off).onNote = [](Animator& a, const std::string& line) {
        if (line == "event one") a.gameObject().setActive(false);
    };
    frames(1);
    // Neither "event two" nor "update A" follows, and there is no exit line either, because
    // switching off runs no exit hook.
    EXPECT_EQ(take(off), (Lines{"enter A", "event one"}));
    log(off).onNote = nullptr;
    // The callback was cleared first, or "event one" would switch the object off again. Activation
    // starts the clip at 0, so both events fire a second time.
    off.setActive(true);
    frames(1);
    EXPECT_EQ(take(off), (Lines{"enter A", "event one", "event two", "update A"}));

    // An update hook destroys its object: nothing more happens to it.
    GameObject& doomed = unit(makeSet(text), "Doomed");
    // The trigger is set before the object goes away, so a transition is due at the moment of
    // destruction and would run if the update carried on.
    log(doomed).onNote = [this](Animator& a, const std::string& line) {
        if (line == "update A") {
            a.setTrigger("Go");
            world.destroy(a.gameObject());
        }
    };
    // Taken while the object exists, because the plain reference `doomed` must not be used after
    // the destruction. The Ref turns false instead.
    engine::Ref<GameObject> doomedRef(doomed);
    frames(1);
    EXPECT_FALSE(doomedRef);

    // A hook replaces the set that only this animator held, while its state is left.
    GameObject& swaps = unit(makeSet(text), "Swaps");
    // Handing makeSet's result straight to unit leaves the animator as sole owner of the old set,
    // so the swap gives up that ownership while one of the set's own hooks is still running. The
    // lambdas capture `replacement` by value and so keep it alive themselves.
    const SetPtr replacement = makeSet(R"({"states": [{"name": "Z", "length": 1, "behaviours": ["AnimTestRecorder"]}]})");
    log(swaps).onNote = [replacement](Animator& a, const std::string& line) {
        if (line == "exit A") a.setController(replacement);
    };
    frames(1);
    anim(swaps).setTrigger("Go");
    frames(1);
    EXPECT_EQ(anim(swaps).currentStateName(), "Z");
    Lines l = take(swaps);
    // A's exit hook is already running when the set is swapped, so it is not called again, and the
    // move to B that had begun is dropped in favour of the new set's default state.
    EXPECT_EQ(std::vector<std::string>(l.end() - 2, l.end()), (Lines{"exit A", "enter Z"})) << "no enter B, A left once";
    frames(2);
    EXPECT_EQ(anim(swaps).currentStateName(), "Z");

    // An enter hook replaces the set that only this animator held.
    GameObject& swapsOnEntry = unit(makeSet(text), "SwapsOnEntry");
    log(swapsOnEntry).onNote = [replacement](Animator& a, const std::string& line) {
        if (line == "enter B") a.setController(replacement);
    };
    anim(swapsOnEntry).setTrigger("Go");
    frames(1);
    // Here B counts as entered by the time its enter hook swaps the set, so it gets its exit hook
    // before Z begins. Compare the swap during exit, where B never shows up.
    EXPECT_EQ(take(swapsOnEntry),
              (Lines{"enter A", "event one", "event two", "update A", "exit A", "enter B", "exit B", "enter Z"}));
    frames(1);
    EXPECT_EQ(anim(swapsOnEntry).currentStateName(), "Z");

    // An event replaces the set from inside its own clip's event list.
    GameObject& swapsInEvent = unit(makeSet(text), "SwapsInEvent");
    log(swapsInEvent).onNote = [replacement](Animator& a, const std::string& line) {
        if (line == "event one") a.setController(replacement);
    };
    frames(1);
    // The old clip's second event and the update hook are dropped for the rest of this frame, and
    // Z gets no update in the frame that enters it.
    EXPECT_EQ(take(swapsInEvent), (Lines{"enter A", "event one", "exit A", "enter Z"}));

    // An enter hook on activation switches the object straight off again.
    GameObject& shy = world.createObject("Shy");
    // Built by hand because unit would set the controller before a callback could be installed,
    // and "enter A" is logged from within setController.
    shy.addComponent<AnimTestLog>().onNote = [](Animator& a, const std::string& line) {
        if (line == "enter A") a.gameObject().setActive(false);
    };
    shy.addComponent<Animator>().setController(makeSet(text));
    // The hook's switch-off has to last after setController returns; the steps below then add
    // nothing to the log.
    EXPECT_FALSE(shy.activeSelf());
    frames(2);
    EXPECT_EQ(take(shy), Lines{"enter A"});
}

// ---- a combo built from hooks, triggers and end-of-clip transitions ----

TEST_F(AnimatorTest, AComboChainRunsOnHooksTriggersAndClipEnds) {
    world.setContentDir(testData());
    GameObject& warrior = world.createObject("Warrior");
    warrior.addComponent<AnimTestLog>();
    // Added before the set is given, because entering Idle runs a hook that writes to the latch at
    // once.
    AnimTestLatch& latch = warrior.addComponent<AnimTestLatch>();
    Animator& a = warrior.addComponent<Animator>();
    a.setController(world.assets().get<AnimatorController>("combo"));
    // Already open without a step, which shows that the idle state's enter hook has run. The first
    // press below depends on it.
    ASSERT_TRUE(latch.canReceive);

    std::vector<std::string> states;
    // Notes the state after each step, so the list below reads as one entry per frame.
    auto play = [&](int n) {
        for (int i = 0; i < n; ++i) {
            world.step(kDt);
            states.push_back(a.currentStateName());
        }
    };
    latch.Press();  // in idle
    play(1);
    // The press in idle closed the gate and the flip reopened it, so this one is latched. It fires
    // in the window after the hit, where the flip closes the gate; that is why the next press,
    // made during the second hit, is refused.
    latch.Press();  // during the first hit: remembered for the window after it
    play(5);
    latch.Press();  // during the second hit: lost
    play(7);
    const std::vector<std::string> expected = {
        "Hit1",                                  // the idle hook turned the press into Atack1
        "Hit1", "Hit1", "Hit1", "Trans1",        // end of the first hit's clip
        "Hit2",                                  // the window's hook fired Atack2 at once
        "Hit2", "Hit2", "Hit2", "Trans2",        // end of the second hit
        "Trans2", "Idle",                        // no press latched: back to idle at the window's end
        "Idle"};
    EXPECT_EQ(states, expected);
    // One swing event for each hit that was played, and none for a third, since the chain fell
    // back to idle.
    EXPECT_EQ(take(warrior), (Lines{"event swing1", "event swing2"}));
    EXPECT_TRUE(latch.canReceive);
    EXPECT_FALSE(latch.received);

    // A third press made in the window after the second hit gives the third hit.
    latch.Press();
    play(1);
    latch.Press();
    // Nine frames: three more of Hit1, one of Trans1, four of Hit2 and the first of Trans2. The
    // run above shows Trans2 lasting two frames before Idle, so a press made now is still in time.
    play(9);
    ASSERT_EQ(states.back(), "Trans2");
    latch.Press();
    play(1);
    // Entering the window opened the gate, so the press latches and the window's update hook turns
    // it into "Atack3" in the very next frame.
    EXPECT_EQ(states.back(), "Hit3");
}

}  // namespace
}  // namespace animtest
