// The small display components scenes use as they are: the frame-rate cap, the frame-rate
// display, the button picture swapper and the animation starter.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/animation/animator.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/assets.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/ui.hpp"
#include "game/interface/cambiar_img.hpp"
#include "game/interface/enable_anim.hpp"
#include "game/interface/limitar_frames.hpp"
#include "game/interface/show_fps.hpp"

namespace smalldisplaytest {

using engine::AnimatorController;
using engine::World;
namespace json = engine::json;

// Takes the inside of the "objects" array, one or more JSON objects separated by commas. The
// builder keeps its own copy of the parsed document, because the world holds on to the builder
// after this function returns.
void load(World& world, const std::string& objects) {
    const json::Value doc = json::parse(R"({"objects": [)" + objects + "]}");
    world.setSceneBuilder([doc](World& w, engine::Scene& s) { engine::loadSceneJson(w, s, doc, "scenes/small.json"); });
    world.loadScene("small");
}

// ---- LimitarFrames ----

struct CapCase {
    // JSON of the component's fields; "{}" leaves fps at the component's own value, which is 12.
    const char* fields;
    int target;
};

class FrameCap : public ::testing::TestWithParam<CapCase> {};

TEST_P(FrameCap, TheSceneSetsTheTargetFrameRateAsItIsCreated) {
    World world;
    EXPECT_EQ(world.time().targetFrameRate, -1) << "the platform's default until a scene asks";
    load(world, R"({"name": "Limite", "components": [{"type": "LimitarFrames", "fields": )" +
                    std::string(GetParam().fields) + "}]}");
    // Read without a step in between: the cap is set while the scene is being created, not in its
    // first frame.
    EXPECT_EQ(world.time().targetFrameRate, GetParam().target);
}

// The names are picked by position, so a new case needs its name at the same place in the array.
INSTANTIATE_TEST_SUITE_P(Designs, FrameCap,
                         ::testing::Values(CapCase{"{}", 12}, CapCase{R"({"fps": 30})", 30},
                                           CapCase{R"({"fps": -1})", -1}),
                         [](const auto& info) { return std::string(std::array{"untouched", "thirty", "platform"}[info.index]); });

TEST(FrameCapOff, AnObjectSwitchedOffCapsNothingUntilItFirstAppears) {
    World world;
    load(world, R"({"name": "Limite", "active": false, "components": [{"type": "LimitarFrames"}]})");
    EXPECT_EQ(world.time().targetFrameRate, -1);
    // Switching the object on is enough to apply the cap; no frame has to run.
    world.find("Limite")->setActive(true);
    EXPECT_EQ(world.time().targetFrameRate, 12);
}

// ---- showFPS ----

class FpsDisplay : public ::testing::Test {
protected:
    // No frame is run here, so a test's first step is also the first one the display ever sees.
    // The smoothing tests depend on that.
    FpsDisplay() {
        load(world, R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                 {"name": "Fps", "components": [{"type": "Text", "fields": {"text": "FPS"}},
                                                {"type": "showFPS", "fields": {"fpsText": "Canvas/Fps"}}]}]})");
        text = world.find("Canvas/Fps")->getComponent<engine::Text>();
    }
    void frames(int n, float duration) {
        for (int i = 0; i < n; ++i) world.step(duration);
    }
    // This is the widget's own string, which later frames change; copy it to compare across
    // frames.
    const std::string& shown() const { return text->text(); }

    World world;
    engine::Text* text = nullptr;
};

struct FirstFrameCase {
    float duration;
    const char* shown;
};

// Google Test finds this by argument type, so it must stay in the same namespace as the struct.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const FirstFrameCase& c, std::ostream* os) { *os << "a first frame of " << c.duration << " s"; }

// Adds a parameter to the existing fixture, so the same scene serves both the plain and the
// parameterised tests.
class FpsFirstFrame : public FpsDisplay, public ::testing::WithParamInterface<FirstFrameCase> {};

TEST_P(FpsFirstFrame, TheFirstFrameShowsTenTimesTheTrueRate) {
    frames(1, GetParam().duration);
    EXPECT_EQ(shown(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Durations, FpsFirstFrame,
                         ::testing::Values(FirstFrameCase{0.125f, "FPS: 80"}, FirstFrameCase{1.0f / 60, "FPS: 600"},
                                           FirstFrameCase{0.5f, "FPS: 20"}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(FpsDisplay, TheFigureComesDownFromTheFirstFrameAndSettlesOnASteadyRate) {
    std::vector<std::string> first;
    for (int i = 0; i < 3; ++i) {
        frames(1, 0.125f);
        first.push_back(shown());
    }
    // 1 / 0.0125, 1 / 0.02375, 1 / 0.033875, rounded up.
    EXPECT_EQ(first, (std::vector<std::string>{"FPS: 80", "FPS: 43", "FPS: 30"}));
    // After 300 frames the start at zero has faded, but the smoothed duration can still sit a hair
    // under 0.125 s. Plain rounding up would then turn 8.00001 into 9, which the display must
    // avoid.
    frames(300, 0.125f);
    EXPECT_EQ(shown(), "FPS: 8") << "a steady rate reads as itself, not one more";
}

TEST_F(FpsDisplay, AChangeOfRateIsFollowedOverAboutTenFrames) {
    // Long enough for the figure to settle, so the ten frames that follow start from a known 1/60
    // s.
    frames(400, 1.0f / 60);
    EXPECT_EQ(shown(), "FPS: 60");
    frames(10, 1.0f / 30);
    // Ten frames take the smoothed duration 1 - 0.9^10 of the way from 1/60 to 1/30.
    const double d = 1.0 / 30 - (1.0 / 30 - 1.0 / 60) * std::pow(0.9, 10);
    // 0.9^10 is about 0.349, so d is about 0.0275 s and the rate 36.3, shown as 37.
    EXPECT_EQ(shown(), "FPS: " + std::to_string(static_cast<int>(std::ceil(1 / d))));
    frames(200, 1.0f / 30);
    EXPECT_EQ(shown(), "FPS: 30");
}

TEST_F(FpsDisplay, TheGamesPauseAndSlowMotionDoNotChangeTheFigure) {
    frames(400, 1.0f / 60);
    // The display has to measure real frame durations. Scaled ones would be zero during a pause,
    // shrinking the smoothed duration and driving the figure up.
    world.setTimeScale(0);
    frames(100, 1.0f / 60);
    EXPECT_EQ(shown(), "FPS: 60");
    world.setTimeScale(0.25f);
    frames(100, 1.0f / 60);
    EXPECT_EQ(shown(), "FPS: 60");
}

TEST_F(FpsDisplay, FramesOfNoDurationShowNothingNewAndALongFrameIsNotCapped) {
    // The smoothed duration is still zero after these frames, so there is nothing to divide by and
    // the text must not be touched.
    frames(3, 0);
    EXPECT_EQ(shown(), "FPS") << "no rate to show yet: the designer's text stays";
    // A tenth of 2 s is 0.2 s, hence 5; a shortened duration would show a higher figure.
    frames(1, 2);  // longer than the longest frame the game time takes in
    EXPECT_EQ(shown(), "FPS: 5");
}

TEST(FpsDisplayWithoutText, KeepsSmoothingQuietlyAndATextGivenLaterShowsTheSettledRate) {
    // Created before the world, so messages logged while the scene loads are counted too.
    engine::LogCapture logged;
    World world;
    load(world, R"({"name": "Fps", "components": [{"type": "Text", "fields": {"text": "FPS"}}, {"type": "showFPS"}]})");
    auto* text = world.find("Fps")->getComponent<engine::Text>();
    for (int i = 0; i < 400; ++i) world.step(1.0f / 60);
    EXPECT_EQ(text->text(), "FPS") << "a text it was not given is left alone";
    world.find("Fps")->getComponent<gatefall::showFPS>()->fpsText = text;
    // The text is written during a frame, so one more step is needed. Had the smoothing waited for
    // a text, this would be its first frame and would read 600.
    world.step(1.0f / 60);
    EXPECT_EQ(text->text(), "FPS: 60") << "the frames went on being smoothed without a text";
    EXPECT_EQ(logged.count(engine::LogLevel::Warning) + logged.count(engine::LogLevel::Error), 0u);
}

// ---- CambiarImg ----

std::string swapButton(const std::string& imagen) {
    // The argument is pasted in as raw JSON, so a path must bring its own quotes and null means
    // that no image is given.
    return R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Boton", "components": [
           {"type": "Image", "fields": {"sprite": "boton_suelto"}},
           {"type": "CambiarImg", "fields": {"imagen": )" + imagen + R"(}},
           {"type": "Button", "fields": {"onClick": [
              {"target": "Canvas/Boton", "component": "CambiarImg", "operation": "imgChange", "arg": "boton_pulsado"}]}}]}]})";
}

TEST(PictureSwap, AButtonEventSwapsThePictureOfTheImage) {
    World world;
    load(world, swapButton(R"("Canvas/Boton")"));
    auto* image = world.find("Canvas/Boton")->getComponent<engine::Image>();
    EXPECT_EQ(engine::clickPath(world, "Canvas/Boton"), engine::ClickResult::Clicked);
    EXPECT_EQ(image->sprite(), "boton_pulsado");
    // Called directly with the first picture's name, to show that the swap works in both
    // directions.
    world.find("Canvas/Boton")->getComponent<gatefall::CambiarImg>()->imgChange("boton_suelto");
    EXPECT_EQ(image->sprite(), "boton_suelto");
}

TEST(PictureSwap, WithoutAnImageTheEventChangesNothing) {
    World world;
    load(world, swapButton("null"));
    // The click still counts and the event still runs. The Image on the same object is not used in
    // place of the missing one.
    EXPECT_EQ(engine::clickPath(world, "Canvas/Boton"), engine::ClickResult::Clicked);
    EXPECT_EQ(world.find("Canvas/Boton")->getComponent<engine::Image>()->sprite(), "boton_suelto");
}

// ---- EnableAnim ----

const char* kPanelSet = R"({
  "parameters": [{"name": "Entrar", "type": "trigger"}],
  "states": [{"name": "Oculto", "length": 1, "loop": true}, {"name": "Entrando", "length": 0.5}],
  "transitions": [{"from": "Oculto", "to": "Entrando", "conditions": [{"parameter": "Entrar"}]},
                  {"from": "Entrando", "to": "Oculto", "exitTime": 1}]
})";

// The controller key must match the one the AnimStart fixture registers.
constexpr const char* kAnimator = R"({"type": "Animator", "fields": {"controller": "panel"}})";

std::string starter(const std::string& animatorPath) {
    return R"({"type": "EnableAnim", "fields": {"animTrigger": "Entrar", "animator": ")" + animatorPath + R"("}})";
}

// Where the animator sits beside the starter: the order components come alive in differs.
struct Layout {
    const char* name;
    // It starts switched off so that the test decides the moment it appears.
    std::string panel;     // the "Panel" object, switched off
    const char* animator;  // path of the animated object
};

void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

// In the last two layouts the starter comes before its animator, on the same object or on the
// parent. The trigger must take effect in the first frame there as well.
std::vector<Layout> layouts() {
    return {
        {"AnimatorFirst",
         R"({"name": "Panel", "active": false, "components": [)" + std::string(kAnimator) + "," + starter("Panel") + "]}",
         "Panel"},
        {"AnimatorAfter",
         R"({"name": "Panel", "active": false, "components": [)" + starter("Panel") + "," + kAnimator + "]}", "Panel"},
        {"AnimatorOnAChild",
         R"({"name": "Panel", "active": false, "components": [)" + starter("Panel/Figura") +
             R"(], "children": [{"name": "Figura", "components": [)" + kAnimator + "]}]}",
         "Panel/Figura"},
    };
}

class AnimStart : public ::testing::TestWithParam<Layout> {
protected:
    // The controller has to be registered before a test calls load(), since the scene refers to it
    // by key.
    AnimStart() {
        world.assets().put<AnimatorController>(
            "panel", std::make_shared<const AnimatorController>(
                         AnimatorController::fromJson(json::parse(kPanelSet), "animations/panel.json")));
    }
    engine::Animator& animatorOf(const char* path) { return *world.find(path)->getComponent<engine::Animator>(); }

    World world;
};

TEST_P(AnimStart, EachTimeTheObjectAppearsItsAnimationStartsInThatFrame) {
    load(world, GetParam().panel);
    engine::GameObject& panel = *world.find("Panel");
    // The second round shows that the trigger is set at each appearance and not just at the first.
    for (int time = 0; time < 2; ++time) {
        SCOPED_TRACE(time);
        panel.setActive(true);
        world.step(0.125f);
        EXPECT_EQ(animatorOf(GetParam().animator).currentStateName(), "Entrando");
        // Eight frames are one second, twice the 0.5 s that Entrando lasts, so the state has
        // returned to Oculto.
        for (int i = 0; i < 8; ++i) world.step(0.125f);
        EXPECT_EQ(animatorOf(GetParam().animator).currentStateName(), "Oculto") << "played through";
        panel.setActive(false);
        world.step(0.125f);
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, AnimStart, ::testing::ValuesIn(layouts()),
                         [](const auto& info) { return std::string(info.param.name); });

// Shares the setup with tests that take no layout. They must not call GetParam, which has no value
// outside a TEST_P.
class AnimStartOff : public AnimStart {};

TEST_F(AnimStartOff, AnAnimatorThatIsOffGetsNothingThenOrWhenSwitchedOnLater) {
    load(world, R"({"name": "Panel", "active": false, "components": [)" + starter("Panel/Figura") +
                    R"(], "children": [{"name": "Figura", "components": [{"type": "Animator", "enabled": false,
                                          "fields": {"controller": "panel"}}]}]})");
    world.find("Panel")->setActive(true);
    world.step(0.125f);
    engine::Animator& animator = animatorOf("Panel/Figura");
    // A trigger kept from the moment the panel appeared would fire now and lead to Entrando.
    animator.setEnabled(true);
    world.step(0.125f);
    EXPECT_EQ(animator.currentStateName(), "Oculto");
}

TEST_F(AnimStartOff, WithoutAnAnimatorNothingHappens) {
    engine::LogCapture logged;
    load(world, R"({"name": "Panel", "components": [)" + std::string(kAnimator) +
                    R"(, {"type": "EnableAnim", "fields": {"animTrigger": "Entrar"}}]})");
    world.step(0.125f);
    // Off and on again gives the starter a second appearance, on top of the one at loading.
    world.find("Panel")->setActive(false);
    world.find("Panel")->setActive(true);
    world.step(0.125f);
    EXPECT_EQ(animatorOf("Panel").currentStateName(), "Oculto") << "the animator beside it was not the one named";
    EXPECT_EQ(logged.count(engine::LogLevel::Warning) + logged.count(engine::LogLevel::Error), 0u);
}

}  // namespace smalldisplaytest
