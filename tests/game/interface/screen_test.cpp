/*
 * Exercises the game screen's buttons, cooldown widgets and pause against a small JSON level
 * stepped at 60 frames a second. The fixture registers the animator controller before it loads the
 * scene, because the scene's Animator names that controller by its key, then looks up the warrior
 * and runs one frame. A test clicks a button, whose onClick calls an operation of
 * ControladorCanvas, or starts a cooldown widget directly. It then steps the world and reads the
 * outcome from the button's text and picture, the animator's state, the warrior's flags and the
 * event log. What a click sets at once is checked before the step, what the frame produces after
 * it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animator.hpp"
#include "engine/scene/assets.hpp"
#include "engine/render/camera.hpp"
#include "engine/core/json.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/ui/ui.hpp"
#include "engine/scene/world.hpp"
#include "game/interface/controlador_canvas.hpp"
#include "game/interface/cooldawn_ui.hpp"
#include "game/map/controlador_game.hpp"
#include "game/player/combo_manager.hpp"
#include "game/player/control_personaje.hpp"
#include "game/player/habilidades_player.hpp"
#include "tests/support/scenes.hpp"

using engine::AnimatorController;
using gatefall::ControladorCanvas;
using gatefall::ControlPersonaje;
using gatefall::CooldawnUI;
namespace json = engine::json;

namespace {

// Each skill's trigger leads from idle into the skill's state and back.
const char* kSkillSet = R"({
  "parameters": [{"name": "Giro", "type": "trigger"}, {"name": "Slash", "type": "trigger"},
                 {"name": "Sol", "type": "trigger"}],
  "states": [{"name": "Idle", "length": 1, "loop": true}, {"name": "Giro", "length": 1},
             {"name": "Slash", "length": 1}, {"name": "Sol", "length": 1}],
  "transitions": [
    {"from": "Idle", "to": "Giro", "conditions": [{"parameter": "Giro"}]},
    {"from": "Idle", "to": "Slash", "conditions": [{"parameter": "Slash"}]},
    {"from": "Idle", "to": "Sol", "conditions": [{"parameter": "Sol"}]},
    {"from": "Giro", "to": "Idle", "exitTime": 1},
    {"from": "Slash", "to": "Idle", "exitTime": 1},
    {"from": "Sol", "to": "Idle", "exitTime": 1}
  ]
})";

// A cooldown button of the game screen, pressing `op` of the screen's controller.
std::string cooldownButton(const std::string& name, const std::string& op) {
    // The cooldown finds its parts by scene path, so the text child must stay named Txt: "BtnDash"
    // gives "Canvas/BtnDash/Txt" for the text and "Canvas/BtnDash" for the button.
    const std::string path = "Canvas/" + name;
    return R"({"name": ")" + name + R"(", "components": [{"type": "Image"},
        {"type": "Button", "fields": {"onClick": [{"target": "Canvas", "component": "ControladorCanvas",
                                                    "operation": ")" + op + R"("}]}},
        {"type": "CooldawnUI", "fields": {"textCooldawn": ")" + path + R"(/Txt", "btn": ")" + path + R"("}}],
      "children": [{"name": "Txt", "components": [{"type": "Text"}]}]})";
}

// The same onClick wiring without picture, text or CooldawnUI, for the operations that no cooldown
// locks here: attack, pause and resume.
std::string plainButton(const std::string& name, const std::string& op) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "Button", "fields": {"onClick": [
        {"target": "Canvas", "component": "ControladorCanvas", "operation": ")" + op + R"("}]}}]})";
}

// The four waits differ (dash 4, Giro 3, Slash 6, Sol 9), so the first figure a button shows tells
// whose cooldown reached it. Keep them distinct when adding a skill.
std::string levelScene() {
    return R"({"objects": [
      {"name": "Combo", "components": [{"type": "ComboManager"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "ControladorCanvas", "fields": {
          "cooldawnDashUI": "Canvas/BtnDash", "cooldawnCuadradoUI": "Canvas/BtnCuadrado",
          "cooldawnTrianguloUI": "Canvas/BtnTriangulo", "cooldawnCirculoUI": "Canvas/BtnCirculo"}}],
       "children": [)" +
           cooldownButton("BtnDash", "BtnDashPj") + "," + cooldownButton("BtnCuadrado", "BtnCuadrado") + "," +
           cooldownButton("BtnTriangulo", "BtnTriangulo") + "," + cooldownButton("BtnCirculo", "BtnCirculo") + "," +
           plainButton("BtnAtaque", "BtnAtackBasic") + "," + plainButton("BtnPausa", "PausarGame") + "," +
           plainButton("BtnSeguir", "QuitarPausaGame") + R"(]},
      {"name": "Player", "tag": "Player", "components": [
         {"type": "ControlPersonaje", "fields": {"habilidadesPlayer": "Player", "animator": "Player",
                                                 "cooldawnDash": 4}},
         {"type": "HabilidadesPlayer", "fields": {"animator": "Player",
             "triggerGiro": "Giro", "cooldawnGiro": 3, "triggerSlashP": "Slash", "cooldawnSlashP": 6,
             "triggerSol": "Sol", "cooldawnSol": 9}},
         {"type": "Animator", "fields": {"controller": "skills"}}]}
    ]})";
}

// Sixty of these make a second; run() and the loops that count frames depend on that.
constexpr float kFrame = 1.0f / 60;

// Google Test builds a new fixture for each test, so cooldowns, warrior flags and logged events
// start afresh in a new world.
class Screen : public ::testing::Test {
protected:
    Screen() {
        world.assets().put<AnimatorController>(
            "skills", std::make_shared<const AnimatorController>(
                          AnimatorController::fromJson(json::parse(kSkillSet), "animations/skills.json")));
        testsupport::loadSceneText(world, "level", levelScene(), "screen_test.json");
        warrior = world.find("Player")->getComponent<ControlPersonaje>();
        animator = world.find("Player")->getComponent<engine::Animator>();
        // A test's first click then meets components that have already been through a frame.
        world.step(kFrame);
    }

    template <class W>
    W& widget(const std::string& path) {
        // The path must exist and its object must hold a W; neither lookup is checked before it is
        // dereferenced.
        return *world.find(path)->getComponent<W>();
    }
    // The result tells whether the button took the press, not whether a skill ran: a button locked
    // by its cooldown gives false, while a dead warrior's free button still gives true.
    bool click(const std::string& name) { return widget<engine::Button>("Canvas/" + name).click(); }
    std::string text(const std::string& button) { return widget<engine::Text>("Canvas/" + button + "/Txt").text(); }
    void run(float seconds) {
        // Adding 0.5 before the cast rounds to the nearest frame, so 1.45 s is 87 steps even if
        // the float product lands just under 87.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) world.step(kFrame);
    }
    int count(const std::string& event) {
        int n = 0;
        // Compares the whole text, so a longer line that merely contains the event is not counted.
        for (const auto& e : world.events().events()) n += e.text == event;
        return n;
    }

    engine::World world;
    // Both pointers lead to components that live in the world above; they are valid only as long
    // as the Player object is.
    ControlPersonaje* warrior = nullptr;
    engine::Animator* animator = nullptr;
};

TEST_F(Screen, ACooldownCountsWholeSecondsThenTenthsThenFreesTheButton) {
    CooldawnUI& cd = widget<CooldawnUI>("Canvas/BtnCuadrado");
    engine::Button& btn = widget<engine::Button>("Canvas/BtnCuadrado");
    cd.startCooldawn(5);
    // The lock is immediate: no frame has run since the cooldown started.
    EXPECT_FALSE(btn.interactable());

    std::vector<std::string> shown;
    bool lockedWhileShown = true;
    // Six seconds outlast the five-second wait, so the last second shows that the button stays
    // free and the text stays empty.
    for (int i = 0; i < 6 * 60; ++i) {
        world.step(kFrame);
        const std::string t = text("BtnCuadrado");
        // Keeps a text only when it changes, so the list holds the order of the figures without
        // depending on how many frames each one lasts.
        if (shown.empty() || shown.back() != t) shown.push_back(t);
        if (!t.empty()) lockedWhileShown = lockedWhileShown && !btn.interactable();
    }
    // The format changes below one second without a "1.0" in between, and the text goes from "0.1"
    // straight to empty, never showing a zero.
    const std::vector<std::string> expected = {"5",   "4",   "3",   "2",   "1",   "0.9", "0.8", "0.7",
                                               "0.6", "0.5", "0.4", "0.3", "0.2", "0.1", ""};
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(lockedWhileShown);
    EXPECT_TRUE(btn.interactable());
    EXPECT_FALSE(cd.enCooldawn());
    EXPECT_EQ(count("BtnCuadrado ready"), 1);
}

TEST_F(Screen, ASkillsPictureEmptiesAtItsCooldownAndFillsBackAsTheWaitGoes) {
    engine::Image& img = widget<engine::Image>("Canvas/BtnTriangulo");
    EXPECT_FLOAT_EQ(img.fillAmount(), 1);
    widget<CooldawnUI>("Canvas/BtnTriangulo").startCooldawn(4);
    EXPECT_FLOAT_EQ(img.fillAmount(), 0);
    // The fill is the share of the wait that has passed: 1/4 is 0.25, 2/4 is 0.5, 3.5/4 is 0.875.
    // The last row reaches 4.5 s, past the end, where the fill stays at 1.
    const struct {
        float after;  // seconds since the previous row
        float fill;
    } kRows[] = {{1, 0.25f}, {1, 0.5f}, {1.5f, 0.875f}, {1, 1}};
    for (const auto& row : kRows) {
        run(row.after);
        // One frame is about 0.004 of a four-second wait, so the tolerance allows roughly two
        // frames of drift.
        EXPECT_NEAR(img.fillAmount(), row.fill, 0.01f) << "after another " << row.after << " s";
    }
    EXPECT_TRUE(widget<engine::Button>("Canvas/BtnTriangulo").interactable());
}

TEST_F(Screen, PausingFreezesTheCountdownAndResumingCarriesOn) {
    widget<CooldawnUI>("Canvas/BtnCuadrado").startCooldawn(5);
    // Leaves 3.55 s, which reads as 4 and not 3: the remainder is not cut down to its whole
    // seconds.
    run(1.45f);
    ASSERT_EQ(text("BtnCuadrado"), "4");
    ASSERT_TRUE(click("BtnPausa"));
    EXPECT_EQ(world.time().timeScale, 0);
    // Had these three seconds counted, 0.55 s would be left and the text would already show
    // tenths.
    run(3);
    EXPECT_EQ(text("BtnCuadrado"), "4");
    EXPECT_FALSE(widget<engine::Button>("Canvas/BtnCuadrado").interactable());

    ASSERT_TRUE(click("BtnSeguir"));
    EXPECT_EQ(world.time().timeScale, 1);
    run(3);
    EXPECT_EQ(text("BtnCuadrado"), "0.6") << "3.55 s were left when the game paused";
    // Just enough to pass the last 0.55 s.
    run(0.6f);
    EXPECT_EQ(text("BtnCuadrado"), "");
    EXPECT_TRUE(widget<engine::Button>("Canvas/BtnCuadrado").interactable());
}

// One skill as seen from the screen: the button to press and what must follow. The two flags are
// the values the warrior holds right after the click.
struct SkillCase {
    const char* button;
    const char* state;
    const char* shown;  // the cooldown's first value
    const char* event;
    bool estaAtacando, noRotar;
};

// The logged name is not always the animator state's: the Slash state logs SlashProyectil and Sol
// logs AreaSol.
const SkillCase kSkills[] = {
    {"BtnCuadrado", "Giro", "3", "skill Giro", false, false},
    {"BtnTriangulo", "Slash", "6", "skill SlashProyectil", true, false},
    {"BtnCirculo", "Sol", "9", "skill AreaSol", true, true},
};

TEST_F(Screen, EachSkillPlaysItsAnimationAndLocksItsButtonForItsCooldown) {
    for (const SkillCase& c : kSkills) {
        SCOPED_TRACE(c.button);
        // A flag left true by the previous skill would satisfy the next row even if that skill set
        // nothing.
        warrior->estaAtacando = warrior->noRotar = false;
        ASSERT_TRUE(click(c.button));
        EXPECT_EQ(warrior->estaAtacando, c.estaAtacando);
        EXPECT_EQ(warrior->noRotar, c.noRotar);
        // The click only sets the trigger; the animator takes the transition during the frame.
        world.step(kFrame);
        EXPECT_TRUE(animator->isInState(c.state));
        EXPECT_EQ(text(c.button), c.shown);
        EXPECT_FALSE(click(c.button)) << "a running cooldown keeps the skill from the screen";
        EXPECT_EQ(count(c.event), 1);
        // Each skill state lasts one second and leaves at its end. The next trigger only leads out
        // of Idle, so the loop must wait for the return.
        run(1.1f);  // back to idle for the next skill
        ASSERT_TRUE(animator->isInState("Idle"));
    }
}

TEST_F(Screen, AStunnedWarriorStillStartsASkill) {
    // This flag alone does not hold a skill back, unlike estaDead in the next test.
    warrior->controlado = true;
    ASSERT_TRUE(click("BtnCuadrado"));
    world.step(kFrame);
    EXPECT_TRUE(animator->isInState("Giro"));
    EXPECT_TRUE(widget<CooldawnUI>("Canvas/BtnCuadrado").enCooldawn());
}

TEST_F(Screen, ASkillPressedWhileDeadStartsNeitherAnimationNorCooldown) {
    warrior->estaDead = true;
    for (const SkillCase& c : kSkills) {
        SCOPED_TRACE(c.button);
        // The press itself succeeds because the button is free; the refusal comes further along,
        // before any flag, event or cooldown.
        ASSERT_TRUE(click(c.button));
        world.step(kFrame);
        EXPECT_TRUE(animator->isInState("Idle"));
        EXPECT_FALSE(widget<CooldawnUI>("Canvas/" + std::string(c.button)).enCooldawn());
        EXPECT_TRUE(widget<engine::Button>("Canvas/" + std::string(c.button)).interactable());
        EXPECT_EQ(text(c.button), "");
        EXPECT_FALSE(warrior->estaAtacando);
        EXPECT_FALSE(warrior->noRotar);
        EXPECT_EQ(count(c.event), 0);
    }
}

TEST_F(Screen, TheAttackAndDashButtonsReachTheComboAndTheWarrior) {
    ASSERT_TRUE(click("BtnAtaque"));
    EXPECT_TRUE(gatefall::ComboManager::instance->inputRecive);

    ASSERT_TRUE(click("BtnDash"));
    EXPECT_EQ(count("warrior dashes"), 1);
    EXPECT_TRUE(widget<CooldawnUI>("Canvas/BtnDash").enCooldawn()) << "started with the warrior's cooldawnDash";
    world.step(kFrame);
    EXPECT_EQ(text("BtnDash"), "4");
}

TEST_F(Screen, ASecondGameScreenLeavesTheFirstRegistered) {
    ControladorCanvas* first = ControladorCanvas::Instance.get();
    ASSERT_EQ(first, world.find("Canvas")->getComponent<ControladorCanvas>());
    // The canvas of the loaded scene is already registered, and a later one must not take its
    // place.
    world.createObject("Otro").addComponent<ControladorCanvas>();
    EXPECT_EQ(ControladorCanvas::Instance.get(), first);
}

// Every screen hears the warrior's skills and dash, but only the registered one answers:
// the second one's buttons stay free.
TEST_F(Screen, ASecondGameScreenStartsNoCooldownOfItsOwn) {
    engine::GameObject& otro = world.createObject("Otro");
    auto& segunda = otro.addComponent<ControladorCanvas>();
    auto& giro = world.createObject("OtroGiro").addComponent<gatefall::CooldawnUI>();
    auto& dash = world.createObject("OtroDash").addComponent<gatefall::CooldawnUI>();
    // With these left unset the second screen would have no cooldown to start, and the test would
    // prove nothing.
    segunda.cooldawnCuadradoUI = &giro;
    segunda.cooldawnDashUI = &dash;
    ASSERT_TRUE(click("BtnCuadrado"));
    ASSERT_TRUE(click("BtnDash"));
    world.step(kFrame);
    EXPECT_TRUE(widget<gatefall::CooldawnUI>("Canvas/BtnCuadrado").enCooldawn());
    EXPECT_TRUE(widget<gatefall::CooldawnUI>("Canvas/BtnDash").enCooldawn());
    EXPECT_FALSE(giro.enCooldawn());
    EXPECT_FALSE(dash.enCooldawn());
}

TEST_F(Screen, TheSkillsShakeOfTheCameraIsAShortBump) {
    engine::GameObject& rig = world.createObject("Rig");
    auto& source = rig.addComponent<engine::CameraImpulseSource>();
    rig.addComponent<gatefall::ControladorGame>().impulseSource = &source;
    // The player is given no reference to the rig; the shake reaches the source through the
    // ControladorGame just created.
    world.find("Player")->getComponent<gatefall::HabilidadesPlayer>()->TemblorCam();
    ASSERT_EQ(source.shakes().size(), 1u);
    EXPECT_FLOAT_EQ(source.sustainTime(), 0.2f);
    EXPECT_FLOAT_EQ(source.decayTime(), 0.2f);
    EXPECT_FLOAT_EQ(source.amplitudeGain(), 1);
    EXPECT_EQ(source.shape(), engine::ImpulseShape::Bump);
}

}  // namespace
