/*
 * Plays a warrior's combo through a small animator set and checks that presses, the combo latch
 * and the animation states agree. ComboScene builds one world holding a latch and a warrior, steps
 * it a frame at a time and writes down the state changes it sees; the event log tells which hits
 * were dealt. Presses are made between frames: the latch flags change at once, the animation only
 * on a later step. The tests then compare the recorded path, the flags and estaAtacando with what
 * is expected.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animator.hpp"
#include "engine/core/json.hpp"
#include "engine/scene/world.hpp"
#include "game/player/combo_manager.hpp"
#include "game/player/control_personaje.hpp"

using engine::AnimatorController;
using gatefall::ComboManager;
using gatefall::ControlPersonaje;

namespace {

// The warrior's combo as a weapon's animation set lays it out: each hit ends in a short
// window that leads on to the next hit when its trigger is fired, or back to idle.
const char* kComboSet = R"({
  "parameters": [{"name": "Atack1", "type": "trigger"}, {"name": "Atack2", "type": "trigger"},
                 {"name": "Atack3", "type": "trigger"}, {"name": "Dash", "type": "trigger"}],
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "length": 1, "loop": true, "behaviours": ["IdleBehaviour"]},
    {"name": "Hit1", "length": 0.5, "behaviours": ["AtackBehaviour"]},
    {"name": "Trans1", "length": 0.25, "behaviours": ["TranscicionOneBehaviour"]},
    {"name": "Hit2", "length": 0.5, "behaviours": ["AtackBehaviour"]},
    {"name": "Trans2", "length": 0.25, "behaviours": ["TranscicionTwoBehaviour"]},
    {"name": "Hit3", "length": 0.5, "behaviours": ["AtackBehaviour"]},
    {"name": "Dash", "length": 0.3, "behaviours": ["DashBehaviour"]},
    {"name": "Recover", "length": 0.3}
  ],
  "transitions": [
    {"from": "Idle", "to": "Hit1", "conditions": [{"parameter": "Atack1"}]},
    {"from": "Idle", "to": "Dash", "conditions": [{"parameter": "Dash"}]},
    {"from": "Dash", "to": "Recover", "exitTime": 1},
    {"from": "Recover", "to": "Idle", "exitTime": 1},
    {"from": "Hit1", "to": "Trans1", "exitTime": 1},
    {"from": "Trans1", "to": "Hit2", "conditions": [{"parameter": "Atack2"}]},
    {"from": "Trans1", "to": "Idle", "exitTime": 1},
    {"from": "Hit2", "to": "Trans2", "exitTime": 1},
    {"from": "Trans2", "to": "Hit3", "conditions": [{"parameter": "Atack3"}]},
    {"from": "Trans2", "to": "Idle", "exitTime": 1},
    {"from": "Hit3", "to": "Idle", "exitTime": 1}
  ]
})";

constexpr float kFrame = 1.0f / 60;

// A combo latch and a warrior whose animator plays the combo set.
struct ComboScene {
    ComboScene() {
        combo = &world.createObject("Combo").addComponent<ComboManager>();
        engine::GameObject& p = world.createObject("Player");
        warrior = &p.addComponent<ControlPersonaje>();
        animator = &p.addComponent<engine::Animator>();
        warrior->animator = animator;
        warrior->variableDash = "Dash";
        animator->setController(std::make_shared<const AnimatorController>(
            AnimatorController::fromJson(engine::json::parse(kComboSet), "animations/combo_test.json")));
        // Seeds the list with the starting state: frame() compares with visited.back(), which
        // needs at least one entry, and so every recorded path begins with Idle.
        visited.push_back(animator->currentStateName());
    }

    // Steps one frame; returns whether the state changed (and notes it).
    bool frame() {
        world.step(kFrame);
        // Only the state at the end of the step is compared, by name, so a state entered and left
        // within one step would go unrecorded.
        if (animator->currentStateName() == visited.back()) return false;
        visited.push_back(animator->currentStateName());
        return true;
    }

    // Plays on until the animation is back in idle, at most three seconds.
    bool untilIdle() {
        // 180 frames of 1/60 s make the three seconds. It waits for a change into Idle, so a call
        // made while the animator already rests there returns false unless something leaves and
        // comes back.
        for (int i = 0; i < 180; ++i)
            if (frame() && animator->isInState("Idle")) return true;
        return false;
    }

    std::vector<std::string> hits() {
        std::vector<std::string> out;
        for (const auto& e : world.events().events())
            if (e.text.rfind("combo hit ", 0) == 0) out.push_back(e.text);
        return out;
    }

    engine::World world;
    ComboManager* combo = nullptr;
    ControlPersonaje* warrior = nullptr;
    engine::Animator* animator = nullptr;
    std::vector<std::string> visited;
};

class Combo : public ::testing::Test {
protected:
    ComboScene s;
};

struct PressCase {
    const char* name;
    // One press on the first frame each of these states is seen, in this order.
    std::vector<std::string> pressIn;
    std::vector<std::string> states;
    std::vector<std::string> hits;
};

// A press during the first hit is kept for the window after it, which then gives way to the next
// hit one frame after opening. The same press during the second hit counts only if the latch was
// left open.
TEST(ComboPresses, EachHitTakesOnePressMadeInTime) {
    const std::vector<std::string> two = {"Idle", "Hit1", "Trans1", "Hit2", "Trans2", "Idle"};
    const std::vector<std::string> three = {"Idle", "Hit1", "Trans1", "Hit2", "Trans2", "Hit3", "Idle"};
    const std::vector<std::string> h12 = {"combo hit 1", "combo hit 2"};
    const std::vector<std::string> h123 = {"combo hit 1", "combo hit 2", "combo hit 3"};
    const std::vector<PressCase> cases = {
        {"one press: one hit, then back to idle", {"Idle"}, {"Idle", "Hit1", "Trans1", "Idle"}, {"combo hit 1"}},
        {"second press during the first hit", {"Idle", "Hit1"}, two, h12},
        {"a third press during the second hit is lost", {"Idle", "Hit1", "Hit2"}, two, h12},
        {"second press in the window itself", {"Idle", "Trans1"}, two, h12},
        // A press in the window leaves the latch open, so the second hit takes one.
        {"window press, then a press during the second hit", {"Idle", "Trans1", "Hit2"}, three, h123},
        {"press during the first hit, then in the second window", {"Idle", "Hit1", "Trans2"}, three, h123},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.name);
        ComboScene run;
        std::size_t next = 0;
        // Makes at most one press per call and then waits for the next wanted state, so the order
        // in pressIn is binding: a state that comes up out of turn gets no press.
        auto pressIfDue = [&] {
            if (next < c.pressIn.size() && run.animator->isInState(c.pressIn[next])) {
                run.combo->AtaqueBasico();
                ++next;
            }
        };
        // Idle is the starting state and not a change, so frame() will not report it; the first
        // press has to be made here.
        pressIfDue();
        bool back = false;
        // 300 frames are five seconds. The longest path, three hits of 0.5 s and two windows of
        // 0.25 s, needs about two, so running out means the combo got stuck.
        for (int i = 0; i < 300 && !back; ++i)
            if (run.frame()) {
                back = run.animator->isInState("Idle");
                pressIfDue();
            }
        EXPECT_TRUE(back);
        EXPECT_EQ(run.visited, c.states);
        EXPECT_EQ(run.hits(), c.hits);
        EXPECT_EQ(next, c.pressIn.size()) << "every press was made";
    }
}

TEST_F(Combo, TheLatchFollowsEachPressAndEachWindow) {
    s.combo->AtaqueBasico();
    EXPECT_FALSE(s.combo->canReciveInput);
    EXPECT_TRUE(s.combo->inputRecive);
    s.frame();
    ASSERT_TRUE(s.animator->isInState("Hit1"));
    // The first hit consumed the press and opened the latch again straight away.
    EXPECT_TRUE(s.combo->canReciveInput);
    EXPECT_FALSE(s.combo->inputRecive);

    s.combo->AtaqueBasico();
    for (int i = 0; i < 120 && !s.animator->isInState("Trans1"); ++i) s.frame();
    ASSERT_TRUE(s.animator->isInState("Trans1"));
    EXPECT_TRUE(s.combo->canReciveInput) << "entering the window opens the latch";
    EXPECT_TRUE(s.combo->inputRecive) << "and keeps the press made during the hit";
    s.frame();
    ASSERT_TRUE(s.animator->isInState("Hit2"));
    EXPECT_FALSE(s.combo->canReciveInput) << "after a press made during the first hit the latch is closed";
    // With canReciveInput false this call has to leave inputRecive alone, which is why a press in
    // the middle of the second hit cannot lead to Hit3.
    s.combo->AtaqueBasico();
    EXPECT_FALSE(s.combo->inputRecive) << "the press is lost";

    ASSERT_TRUE(s.untilIdle());
    EXPECT_TRUE(s.combo->canReciveInput);
    EXPECT_FALSE(s.combo->inputRecive);
}

TEST_F(Combo, AttackStatesHoldTheWarriorUntilIdleLetsItWalkAndTurnAgain) {
    s.warrior->noRotar = true;  // as an area skill leaves it
    s.combo->AtaqueBasico();
    // Pairs each newly entered state with the flag as it stands at the end of that frame. One
    // press gives Hit1, Trans1, Idle, and the flag drops only with the last, so the window still
    // holds the warrior.
    std::vector<std::pair<std::string, bool>> atacando;
    for (int i = 0; i < 120; ++i) {
        if (!s.frame()) continue;
        atacando.emplace_back(s.animator->currentStateName(), s.warrior->estaAtacando);
        if (s.animator->isInState("Idle")) break;
    }
    const std::vector<std::pair<std::string, bool>> expected = {{"Hit1", true}, {"Trans1", true}, {"Idle", false}};
    EXPECT_EQ(atacando, expected);
    EXPECT_FALSE(s.warrior->noRotar);
}

TEST_F(Combo, LeavingTheDashStateEndsTheDash) {
    s.warrior->Dash();
    EXPECT_TRUE(s.warrior->estaAtacando);
    s.frame();
    ASSERT_TRUE(s.animator->isInState("Dash"));
    // Dash lasts 0.3 s, about 18 frames. The condition is tested before each check, so the flag is
    // examined only while the state is still Dash.
    for (int i = 0; i < 60 && s.animator->isInState("Dash"); ++i) {
        EXPECT_TRUE(s.warrior->estaAtacando);
        s.frame();
    }
    // Recover carries no hook: only the dash state's exit can have cleared the flag.
    ASSERT_TRUE(s.animator->isInState("Recover"));
    EXPECT_FALSE(s.warrior->estaAtacando);
}

}  // namespace
