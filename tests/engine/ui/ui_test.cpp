/*
 * Tests the on-screen widgets through their public calls: buttons and their bindings, joystick,
 * image, layout group and the text dump of a screen. Small components registered below stand at
 * the receiving end of bindings and note each call as text, so a test compares lists of strings.
 * Bindings are first built in code, then loaded from scene text, where the form, the copying, the
 * writing back and the refusal messages are checked too. Worlds are created inside the tests, so
 * no objects pass from one test to another, but the registered component types are shared by the
 * whole program.
 */
#include "engine/ui/ui.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "tests/support/scenes.hpp"

namespace uitest {

// Records every call it receives, so a test can tell which operation ran with what.
class Receiver : public engine::Component {
public:
    std::vector<std::string> calls;
    void Ping() { calls.push_back("Ping"); }
    void TakeInt(int i) { calls.push_back("TakeInt " + std::to_string(i)); }
    // std::to_string prints a float with six decimals, so 2.5 is recorded as "TakeFloat 2.500000"
    // and the expected texts have to be written that way.
    void TakeFloat(float f) { calls.push_back("TakeFloat " + std::to_string(f)); }
    void TakeString(std::string s) { calls.push_back("TakeString " + s); }
    void TakeBool(bool b) { calls.push_back(std::string("TakeBool ") + (b ? "true" : "false")); }
    // A null object is recorded as "null" instead of being followed, so a reference that leads
    // nowhere would show up in the comparison.
    void TakeObject(engine::GameObject* o) { calls.push_back("TakeObject " + (o ? o->path() : std::string("null"))); }
    // The class name is part of the text because Echo has an operation of the same name, and the
    // tests need to tell which one answered.
    void Shared() { calls.push_back("Receiver.Shared"); }
};

// Has an operation of the same name as Receiver's, and one of the same name taking
// something else.
class Echo : public engine::Component {
public:
    std::vector<std::string> calls;
    void Shared() { calls.push_back("Echo.Shared"); }
    void TakeFloat(float f) { calls.push_back("Echo.TakeFloat " + std::to_string(f)); }
};

// Takes an int under the name that Receiver and Echo use without an argument. On the same object
// as a Receiver, it makes a "Shared" binding with no component and no argument impossible to
// satisfy.
class ClashingShared : public engine::Component {
public:
    void Shared(int) {}
};

// Replaces the active scene from inside a click, which outside a frame happens at once.
class SceneSwitcher : public engine::Component {
public:
    void Switch() { world().loadScene("elsewhere"); }
};

}  // namespace uitest

// Bindings refer to these strings, not to the C++ names. The argument type in the refusal
// messages, such as "TakeInt takes int", follows the method registered here.
GF_REGISTER_COMPONENT(uitest::Receiver, "UiTestReceiver") {
    t.op("Ping", &uitest::Receiver::Ping);
    t.op("TakeInt", &uitest::Receiver::TakeInt);
    t.op("TakeFloat", &uitest::Receiver::TakeFloat);
    t.op("TakeString", &uitest::Receiver::TakeString);
    t.op("TakeBool", &uitest::Receiver::TakeBool);
    t.op("TakeObject", &uitest::Receiver::TakeObject);
    t.op("Shared", &uitest::Receiver::Shared);
}
GF_REGISTER_COMPONENT(uitest::Echo, "UiTestEcho") {
    t.op("Shared", &uitest::Echo::Shared);
    t.op("TakeFloat", &uitest::Echo::TakeFloat);
}
// This type is registered for the whole program, yet kScreen's "Shared" binding still loads: the
// clash counts only when the target object really carries this component.
GF_REGISTER_COMPONENT(uitest::ClashingShared, "UiTestClashingShared") { t.op("Shared", &uitest::ClashingShared::Shared); }
GF_REGISTER_COMPONENT(uitest::SceneSwitcher, "UiTestSceneSwitcher") { t.op("Switch", &uitest::SceneSwitcher::Switch); }

namespace {

using engine::Arg;
using engine::Binding;
using engine::Button;
using engine::ClickResult;
using engine::GameObject;
using engine::Ref;
using uitest::Receiver;

// ---- clicking bindings built in code ----

struct ArgCase {
    // One bound call and the text it should leave in Receiver::calls. That text also labels the
    // case when it fails.
    const char* operation;
    Arg arg;
    std::string expected;
};

TEST(ButtonClick, PassesEachArgumentKindToTheBoundOperation) {
    engine::World w;
    GameObject& target = w.createObject("Controller");
    auto& receiver = target.addComponent<Receiver>();
    GameObject& other = w.createObject("Other");
    GameObject& btnObject = w.createObject("Btn");
    auto& button = btnObject.addComponent<Button>();

    const std::vector<ArgCase> cases = {
        {"Ping", {}, "Ping"},
        {"TakeInt", 3, "TakeInt 3"},
        {"TakeFloat", 2.5f, "TakeFloat 2.500000"},
        {"TakeFloat", 4, "TakeFloat 4.000000"},  // a whole number for a float
        {"TakeString", std::string("hola"), "TakeString hola"},
        {"TakeBool", true, "TakeBool true"},
        {"TakeObject", Ref<GameObject>(other), "TakeObject Other"},
    };
    // The same button and receiver serve all the cases, so the list is cleared and the bindings
    // are replaced on each pass.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        receiver.calls.clear();
        button.onClick() = {Binding{target, "UiTestReceiver", c.operation, c.arg}};
        EXPECT_TRUE(button.click());
        // Comparing the whole list also proves that the operation ran once and nothing else ran.
        EXPECT_EQ(receiver.calls, std::vector<std::string>{c.expected});
    }
}

TEST(ButtonClick, RunsBindingsInOrderAndWithoutComponentReachesEveryTaker) {
    engine::World w;
    GameObject& target = w.createObject("Controller");
    auto& receiver = target.addComponent<Receiver>();
    auto& echo = target.addComponent<uitest::Echo>();
    auto& button = w.createObject("Btn").addComponent<Button>();
    // The first and last bindings name no component, so both Receiver and Echo answer. The middle
    // one names UiTestReceiver and leaves Echo alone. The last passes the int 1 to float
    // operations, which record 1.000000.
    button.onClick() = {Binding{target, "", "Shared", {}}, Binding{target, "UiTestReceiver", "TakeInt", 7},
                        Binding{target, "", "TakeFloat", 1}};

    EXPECT_TRUE(button.click());
    // Each component keeps its own list, so this checks the order of the bindings within a
    // component, not which component is reached first.
    EXPECT_EQ(receiver.calls, (std::vector<std::string>{"Receiver.Shared", "TakeInt 7", "TakeFloat 1.000000"}));
    EXPECT_EQ(echo.calls, (std::vector<std::string>{"Echo.Shared", "Echo.TakeFloat 1.000000"}));
}

TEST(ButtonClick, UnusableButtonsDoNothing) {
    struct Case {
        const char* name;
        // Puts the button in the state under test. The lambdas in the table capture nothing, which
        // is what lets them convert to this plain function pointer.
        void (*make)(GameObject& parent, GameObject& btn, Button& b);
        ClickResult expected;
    };
    const std::vector<Case> cases = {
        {"not interactable", [](GameObject&, GameObject&, Button& b) { b.setInteractable(false); },
         ClickResult::NotInteractable},
        {"object hidden", [](GameObject&, GameObject& o, Button&) { o.setActive(false); }, ClickResult::NotActive},
        {"parent hidden", [](GameObject& p, GameObject&, Button&) { p.setActive(false); }, ClickResult::NotActive},
        {"component off", [](GameObject&, GameObject&, Button& b) { b.setEnabled(false); }, ClickResult::NotActive},
        {"hidden and not interactable",
         [](GameObject& p, GameObject&, Button& b) {
             // Both reasons apply here, and the expected result fixes their precedence: being
             // hidden is reported before being not interactable.
             p.setActive(false);
             b.setInteractable(false);
         },
         ClickResult::NotActive},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, because make leaves objects hidden or switched off.
        engine::World w;
        GameObject& target = w.createObject("Controller");
        auto& receiver = target.addComponent<Receiver>();
        GameObject& panel = w.createObject("Panel");
        GameObject& btnObject = w.createObject("Btn", &panel);
        auto& button = btnObject.addComponent<Button>();
        button.onClick() = {Binding{target, "UiTestReceiver", "Ping", {}}};
        c.make(panel, btnObject, button);

        // click() tells only that nothing ran, while clickPath also gives the reason, so both ways
        // in are checked against the same state.
        EXPECT_FALSE(button.click());
        EXPECT_EQ(engine::clickPath(w, "Panel/Btn"), c.expected);
        EXPECT_TRUE(receiver.calls.empty());
        EXPECT_TRUE(engine::isButtonPath(w, "Panel/Btn"));  // still a button for script checks
    }
}

TEST(ButtonClick, ClickPathReportsWhatItFound) {
    engine::World w;
    auto& receiver = w.createObject("Controller").addComponent<Receiver>();
    GameObject& panel = w.createObject("Panel");
    w.createObject("Label", &panel);
    auto& button = w.createObject("Btn", &panel).addComponent<Button>();
    button.onClick() = {Binding{receiver.gameObject(), "", "Ping", {}}};

    // A path that leads nowhere and an object without a button are told apart, so a script can
    // report which of the two went wrong.
    EXPECT_EQ(engine::clickPath(w, "Panel/Nope"), ClickResult::NoObject);
    EXPECT_EQ(engine::clickPath(w, "Panel/Label"), ClickResult::NoButton);
    EXPECT_TRUE(receiver.calls.empty());
    EXPECT_EQ(engine::clickPath(w, "Panel/Btn"), ClickResult::Clicked);
    // The count is exactly one, since the two failed lookups before it ran nothing.
    EXPECT_EQ(receiver.calls.size(), 1u);

    EXPECT_FALSE(engine::isButtonPath(w, "Panel/Nope"));
    EXPECT_FALSE(engine::isButtonPath(w, "Panel/Label"));
    EXPECT_STREQ(engine::describe(ClickResult::NoButton), "the object has no button");
}

TEST(ButtonClick, GoneTargetsAreSkippedAndLaterBindingsStillRun) {
    engine::World w;
    GameObject& doomed = w.createObject("Doomed");
    doomed.addComponent<Receiver>();
    auto& survivor = w.createObject("Survivor").addComponent<Receiver>();
    auto& button = w.createObject("Btn").addComponent<Button>();
    button.onClick() = {Binding{doomed, "", "Ping", {}}, Binding{survivor.gameObject(), "UiTestReceiver", "Ping", {}}};
    // The binding was made while the object existed. Destroying it and then running a frame leaves
    // the binding in the list with a target that has gone.
    w.destroy(doomed);
    w.step(1 / 60.f);

    // Capture starts after the frame has run, so the message found below comes from the click.
    engine::LogCapture log;
    // A skipped binding does not make the click fail: it still returns true and goes on to the
    // second binding.
    EXPECT_TRUE(button.click());
    EXPECT_EQ(survivor.calls, std::vector<std::string>{"Ping"});
    EXPECT_TRUE(log.contains("target is gone"));
}

TEST(ButtonClick, AHandlerThatUnloadsTheButtonsSceneEndsTheClickSafely) {
    engine::World w;
    // The builder adds nothing, so the switch to "elsewhere" gives an empty scene and needs no
    // scene file.
    w.setSceneBuilder([](engine::World&, engine::Scene&) {});
    GameObject& canvas = w.createObject("Canvas");
    GameObject& switcher = w.createObject("Switcher", &canvas);
    switcher.addComponent<uitest::SceneSwitcher>();
    auto& receiver = w.createObject("Receiver", &canvas).addComponent<Receiver>();
    auto& button = w.createObject("Btn", &canvas).addComponent<Button>();
    // The order matters: the switch runs first and takes away the button, the list being run and
    // the target of the second binding.
    button.onClick() = {Binding{switcher, "", "Switch", {}}, Binding{receiver.gameObject(), "", "Ping", {}}};
    // After the click the plain reference "button" points at a destroyed object, so the test asks
    // this Ref instead.
    Ref<Button> alive(button);

    engine::LogCapture log;
    // The click still returns true although the button died halfway through, so click() must not
    // depend on its own members once a handler has run.
    EXPECT_TRUE(button.click());
    EXPECT_FALSE(alive);               // the button went with its scene
    EXPECT_TRUE(log.contains("target is gone"));  // and so did the receiver
}

// ---- bindings from data files ----

// Loads a scene document the way a scene load does: built while not live, then switched on.
void loadScene(engine::World& w, const std::string& text) { testsupport::loadSceneText(w, "ui", text, "ui.json"); }

// The tests refer to the eight bindings by index, so new ones belong at the end. Index 3 gives a
// whole number to a float operation, 6 passes an object by path, and 7 names no component. The
// fill amount of 2 is out of range on purpose.
const char* kScreen = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Controller", "components": [{"type": "UiTestReceiver"}, {"type": "UiTestEcho"}]},
    {"name": "Vida", "components": [{"type": "Image", "fields": {"sprite": "barra", "fillAmount": 2,
                                                              "color": "#FF000080"}}]},
    {"name": "BtnDash", "components": [{"type": "Button", "fields": {"onClick": [
      {"target": "Canvas/Controller", "component": "UiTestReceiver", "operation": "Ping"},
      {"target": "Canvas/Controller", "component": "UiTestReceiver", "operation": "TakeInt", "arg": 3},
      {"target": "Canvas/Controller", "component": "UiTestReceiver", "operation": "TakeFloat", "arg": 0.25},
      {"target": "Canvas/Controller", "component": "UiTestReceiver", "operation": "TakeFloat", "arg": 2},
      {"target": "Canvas/Controller", "component": "UiTestReceiver", "operation": "TakeString", "arg": "x"},
      {"target": "Canvas/Controller", "component": "UiTestReceiver", "operation": "TakeBool", "arg": false},
      {"target": "Canvas/Controller", "component": "UiTestReceiver", "operation": "TakeObject",
       "arg": {"object": "Canvas/Vida"}},
      {"target": "Canvas/Controller", "operation": "Shared"}
    ]}}]}
  ]}
]})";

TEST(ButtonBindings, LoadFromADataFileAndResolveTheirTargets) {
    engine::World w;
    loadScene(w, kScreen);
    GameObject* controller = w.find("Canvas/Controller");
    GameObject* vida = w.find("Canvas/Vida");
    ASSERT_TRUE(controller && vida);
    auto* button = w.find("Canvas/BtnDash")->getComponent<Button>();
    // ASSERT stops the test here if the count is wrong, so the indexes used below are within
    // range.
    ASSERT_EQ(button->onClick().size(), 8u);
    // The paths in the file have become references to the live object by the time loading ends.
    for (const Binding& b : button->onClick()) EXPECT_EQ(b.target.get(), controller);
    EXPECT_EQ(std::get<Ref<GameObject>>(button->onClick()[6].arg).get(), vida);
    // Kept as the operation takes it.
    EXPECT_TRUE(std::holds_alternative<float>(button->onClick()[3].arg));
    // The operation decides the type that is stored: 3 stays an int for TakeInt, while the 2 at
    // index 3 becomes a float for TakeFloat.
    EXPECT_TRUE(std::holds_alternative<int>(button->onClick()[1].arg));
    EXPECT_EQ(button->onClick()[7].component, "");

    EXPECT_EQ(engine::clickPath(w, "Canvas/BtnDash"), ClickResult::Clicked);
    EXPECT_EQ(controller->getComponent<Receiver>()->calls,
              (std::vector<std::string>{"Ping", "TakeInt 3", "TakeFloat 0.250000", "TakeFloat 2.000000", "TakeString x",
                                        "TakeBool false", "TakeObject Canvas/Vida", "Receiver.Shared"}));
    // Echo has a TakeFloat too, but those bindings name UiTestReceiver, so only the one without a
    // component reaches it.
    EXPECT_EQ(controller->getComponent<uitest::Echo>()->calls, std::vector<std::string>{"Echo.Shared"});

    auto* image = vida->getComponent<engine::Image>();
    EXPECT_EQ(image->sprite(), "barra");
    EXPECT_EQ(image->fillAmount(), 1.0f);  // 2 in the file reads clamped
    // The colour is read as two hex digits per channel, alpha last: FF gives 1, 00 gives 0, and 80
    // is 128, so alpha is 128 / 255.
    EXPECT_EQ(image->color(), (engine::Color{1, 0, 0, 128 / 255.0f}));
}

TEST(ButtonBindings, CopiesPointInsideTheCopy) {
    engine::World w;
    loadScene(w, kScreen);
    GameObject& copy = w.instantiate(*w.find("Canvas"));
    // The copy needs a name of its own, or the paths below could not tell it from the original.
    copy.setName("Copy");
    auto* button = w.find("Copy/BtnDash")->getComponent<Button>();
    // References to objects inside the copied tree have to move to their counterparts in the copy.
    // If they kept the old targets, a click on the copy would drive the original's controller.
    for (const Binding& b : button->onClick()) EXPECT_EQ(b.target.get(), w.find("Copy/Controller"));
    EXPECT_EQ(std::get<Ref<GameObject>>(button->onClick()[6].arg).get(), w.find("Copy/Vida"));

    EXPECT_EQ(engine::clickPath(w, "Copy/BtnDash"), ClickResult::Clicked);
    // The original hears nothing, and the copy's Receiver gets all eight calls, the last through
    // the binding that names no component.
    EXPECT_TRUE(w.find("Canvas/Controller")->getComponent<Receiver>()->calls.empty());
    EXPECT_EQ(w.find("Copy/Controller")->getComponent<Receiver>()->calls.size(), 8u);
}

TEST(ButtonBindings, WriteTheFormTheyAreReadFrom) {
    engine::World w;
    loadScene(w, kScreen);
    auto* button = w.find("Canvas/BtnDash")->getComponent<Button>();
    // Turns one loaded binding back into JSON text. The comparisons are exact, so the order of the
    // keys and the lack of spaces are checked as well.
    auto text = [&](std::size_t i) { return engine::json::write(engine::FieldTraits<Binding>::write(button->onClick()[i])); };
    EXPECT_EQ(text(1), R"({"target":"Canvas/Controller","component":"UiTestReceiver","operation":"TakeInt","arg":3})");
    EXPECT_EQ(text(6),
              R"({"target":"Canvas/Controller","component":"UiTestReceiver","operation":"TakeObject","arg":{"object":"Canvas/Vida"}})");
    // An empty component and a missing argument are left out instead of being written as empty
    // values, which matches how this binding stands in kScreen.
    EXPECT_EQ(text(7), R"({"target":"Canvas/Controller","operation":"Shared"})");
}

// A scene whose button has one binding (the text given), next to a controller that has
// a Receiver and a lone object.
std::string sceneWithBinding(const std::string& binding) {
    // The text goes in as the only element of "onClick" without being checked, so a case may be
    // badly formed as a binding but must still be valid JSON.
    return R"({"objects": [
      {"name": "Canvas", "children": [
        {"name": "Controller", "components": [{"type": "UiTestReceiver"}, {"type": "UiTestClashingShared"}]},
        {"name": "Lone", "components": [{"type": "UiTestEcho"}]},
        {"name": "Empty"},
        {"name": "Btn", "components": [{"type": "Button", "fields": {"onClick": [)" +
           binding + R"(]}}]}]}]})";
}

TEST(ButtonBindings, BadBindingsAreRefusedWithMessagesNamingTheField) {
    // A binding as it would stand in a file, and a part of the message that its refusal must
    // contain.
    struct Case {
        const char* binding;
        const char* message;
    };
    // The cases before the divider are wrong in themselves and are refused without looking at the
    // target object. 2.5 for an int is refused instead of being cut to 2, and a number in quotes
    // does not count as a number. The cases after the divider are well formed and fail only
    // against the objects in the scene, so their messages start with the binding's operation.
    const std::vector<Case> cases = {
        {R"({"target": "Canvas/Controller", "component": "NoSuchType", "operation": "Ping"})",
         "\"component\": no component type named 'NoSuchType'"},
        {R"({"target": "Canvas/Controller", "component": "UiTestReceiver", "operation": "Pong"})",
         "\"operation\": UiTestReceiver has no operation 'Pong'"},
        {R"({"target": "Canvas/Controller", "component": "UiTestReceiver", "operation": "TakeInt", "arg": "3"})",
         "\"arg\": UiTestReceiver.TakeInt takes int, found string"},
        {R"({"target": "Canvas/Controller", "component": "UiTestReceiver", "operation": "TakeInt", "arg": 2.5})",
         "\"arg\": UiTestReceiver.TakeInt takes int, found float"},
        {R"({"target": "Canvas/Controller", "component": "UiTestReceiver", "operation": "TakeInt"})",
         "\"arg\": UiTestReceiver.TakeInt takes int, the binding has no \"arg\""},
        {R"({"target": "Canvas/Controller", "component": "UiTestReceiver", "operation": "Ping", "arg": true})",
         "\"arg\": UiTestReceiver.Ping takes no argument, found bool"},
        {R"({"target": "Canvas/Controller", "operation": "NoOperationAnywhere"})",
         "\"operation\": no component type has an operation 'NoOperationAnywhere'"},
        {R"({"target": "Canvas/Controller", "operation": "TakeObject", "arg": 1})",
         "\"arg\": found int, but UiTestReceiver.TakeObject takes object"},
        {R"({"target": "Canvas/Controller", "component": "UiTestReceiver"})", "a binding needs an \"operation\""},
        {R"({"component": "UiTestReceiver", "operation": "Ping"})", "a binding needs a \"target\""},
        {R"({"target": "Canvas/Controller", "operation": "Ping", "argument": 1})", "unknown key \"argument\""},
        {R"({"target": "Canvas/Controller", "operation": "TakeInt", "arg": [1]})",
         "\"arg\": expected an int, a number, a string, a bool or {\"object\": path}, found array"},
        {R"({"target": 5, "operation": "Ping"})", "\"target\": expected a path to an object"},
        {R"("Canvas/Controller")", "expected a binding"},
        // Checked once the objects exist:
        {R"({"target": "Canvas/Nobody", "operation": "Ping"})",
         "binding Ping: \"target\": no object at path 'Canvas/Nobody'"},
        {R"({"target": "Canvas/Lone", "component": "UiTestReceiver", "operation": "Ping"})",
         "binding Ping: \"target\": object 'Canvas/Lone' has no UiTestReceiver"},
        {R"({"target": "Canvas/Empty", "operation": "Ping"})",
         "binding Ping: \"target\": object 'Canvas/Empty' has no component with an operation 'Ping'"},
        {R"({"target": "Canvas/Controller", "operation": "Shared"})",
         "binding Shared: \"target\": object 'Canvas/Controller': UiTestClashingShared.Shared takes int, the binding "
         "has no \"arg\""},
        {R"({"target": "Canvas/Controller", "operation": "TakeObject", "arg": {"object": "Canvas/Ghost"}})",
         "binding TakeObject: \"arg\": no object at path 'Canvas/Ghost'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.binding);
        engine::World w;
        try {
            loadScene(w, sceneWithBinding(c.binding));
            // Reached only when loading threw nothing, which means the bad binding was accepted.
            ADD_FAILURE() << "loaded";
        } catch (const engine::LoadError& e) {
            std::string m = e.what();
            // Each refusal, early or late, has to lead to the place in the data: file, object
            // path, component and field.
            EXPECT_NE(m.find("ui.json: object 'Canvas/Btn': component 'Button': field 'onClick'"), std::string::npos) << m;
            // Only a part is searched for, so the text around it can change without breaking the
            // case.
            EXPECT_NE(m.find(c.message), std::string::npos) << m;
        }
    }
}

TEST(WidgetFields, BadColoursAndDirectionsAreRefused) {
    struct Case {
        const char* component;
        const char* message;
    };
    // The colours fail on a channel above 1, too few channels, digits that are not hex, and a
    // colour name. Three component types are used, so the same rules are shown to hold for Image,
    // Text and TextLabel3D.
    const std::vector<Case> cases = {
        {R"({"type": "Image", "fields": {"color": [2, 0, 0]}})", "colour element 0 must be a number from 0 to 1"},
        {R"({"type": "Image", "fields": {"color": [1, 0]}})", "expected a colour [r, g, b] or [r, g, b, a], found 2 elements"},
        {R"({"type": "Text", "fields": {"color": "#GG0000"}})", "expected a colour \"#RRGGBB\""},
        {R"({"type": "TextLabel3D", "fields": {"color": "red"}})", "found \"red\""},
        {R"({"type": "LayoutGroup", "fields": {"direction": "diagonal"}})",
         "expected \"horizontal\", \"vertical\" or \"grid\", found \"diagonal\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.component);
        engine::World w;
        try {
            // The case's text is a whole component, placed as the only one on an object named W.
            loadScene(w, std::string(R"({"objects": [{"name": "W", "components": [)") + c.component + "]}]}");
            ADD_FAILURE() << "loaded";
        } catch (const engine::LoadError& e) {
            std::string m = e.what();
            EXPECT_NE(m.find("ui.json: object 'W'"), std::string::npos) << m;
            EXPECT_NE(m.find(c.message), std::string::npos) << m;
        }
    }
}

// ---- widget state ----

TEST(Joystick, ClampsToItsBaseAndReportsZeroInsideTheDeadZone) {
    // Neither value can be shortened to the edge of the base: dividing by a length that is not
    // finite gives no usable direction. The last two cases expect a stick at rest instead.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        // The dead zone and the raw push go in, and h and v are what the stick should report.
        float deadZone, x, y, h, v;
    };
    // Both limits go by the length of the push, not by each axis. (3, 4) has length 5 and becomes
    // (0.6, 0.8). With a dead zone of 0.2, (0.1, 0.1) has length 0.141 and reads zero, while
    // (0.15, 0.15) has length 0.212 and counts. Beyond the dead zone the value is not rescaled:
    // 0.2 stays 0.2.
    const std::vector<Case> cases = {
        {0, 0.3f, -0.4f, 0.3f, -0.4f},  // inside the base: as given
        {0, 2, 0, 1, 0},
        {0, 0, -5, 0, -1},
        {0, 3, 4, 0.6f, 0.8f},  // shortened along its direction
        {0, 1, 1, 0.70710677f, 0.70710677f},
        {0.2f, 0.1f, 0.1f, 0, 0},  // a resting thumb
        {0.2f, 0.15f, 0.15f, 0.15f, 0.15f},  // each axis small, the push is not
        {0.2f, 0.2f, 0, 0.2f, 0},           // at the edge it counts
        {0.2f, 3, 4, 0.6f, 0.8f},
        {0, nan, 1, 0, 0},
        {0, inf, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "deadZone " << c.deadZone << " input " << c.x << ", " << c.y);
        engine::World w;
        auto& stick = w.createObject("Stick").addComponent<engine::Joystick>();
        stick.setDeadZone(c.deadZone);
        stick.setInput(c.x, c.y);
        // Shortening a push involves a square root and a division, so the result is compared with
        // a small tolerance.
        EXPECT_NEAR(stick.horizontal(), c.h, 1e-6f);
        EXPECT_NEAR(stick.vertical(), c.v, 1e-6f);
    }
}

TEST(Joystick, LetsGoWhenHidden) {
    engine::World w;
    GameObject& o = w.createObject("Stick");
    auto& stick = o.addComponent<engine::Joystick>();
    stick.setInput(0.5f, 0.5f);
    // Hiding the stick drops the push, and showing it again does not bring it back. Otherwise a
    // stick hidden in mid-push would go on steering with no finger on it.
    o.setActive(false);
    o.setActive(true);
    EXPECT_EQ(stick.horizontal(), 0);
    EXPECT_EQ(stick.vertical(), 0);
}

TEST(Image, FillAmountStaysWithinZeroAndOne) {
    // Comparisons with NaN are false, so a clamp made only of comparisons can let it through,
    // which is why it has its own case. Infinity is simply too large and reads as full.
    const std::vector<std::pair<float, float>> cases = {
        {0.25f, 0.25f}, {1.5f, 1}, {-0.2f, 0}, {0, 0}, {1, 1},
        {std::numeric_limits<float>::quiet_NaN(), 0},  // 0 / 0 health
        {std::numeric_limits<float>::infinity(), 1},
    };
    engine::World w;
    auto& image = w.createObject("Bar").addComponent<engine::Image>();
    for (auto [in, out] : cases) {
        SCOPED_TRACE(in);
        image.setFillAmount(in);
        // Exact equality is right here, since a value within range is kept as given and the others
        // become exactly 0 or 1.
        EXPECT_EQ(image.fillAmount(), out);
    }
}

TEST(LayoutGroup, PlacesShownChildrenInOrder) {
    engine::World w;
    GameObject& group = w.createObject("Group");
    auto& layout = group.addComponent<engine::LayoutGroup>();
    // The group's width of 230 matters only to the grid, which works out its number of columns
    // from it.
    group.addComponent<engine::LayoutRect>().setSize(230, 300);
    std::vector<engine::LayoutRect*> rects;
    for (int i = 0; i < 4; ++i) {
        GameObject& c = w.createObject("Item" + std::to_string(i), &group);
        rects.push_back(&c.addComponent<engine::LayoutRect>());
        // Each item has its own size, 10x20, 11x21, 12x22 and 13x23, so a position worked out from
        // the wrong item would show.
        rects.back()->setSize(10.0f + i, 20.0f + i);
    }
    // A child without a LayoutRect must not upset the arranging of the others.
    w.createObject("NoRect", &group);
    group.child(1).setActive(false);  // hidden: takes no place
    // Reads all four rectangles in the order they were created, the hidden one included.
    auto positions = [&] {
        std::vector<std::pair<float, float>> out;
        for (auto* r : rects) out.emplace_back(r->x(), r->y());
        return out;
    };
    using P = std::vector<std::pair<float, float>>;
    // An odd position that no layout would produce, so the checks can show that the hidden item is
    // left where it was.
    rects[1]->setAnchoredPosition(-7, -7);

    layout.setSpacing(5);
    layout.setDirection(engine::LayoutDirection::Horizontal);
    // Item 0 is 10 wide, so item 2 starts at 10 + 5 = 15. Item 2 is 12 wide, so item 3 starts at
    // 15 + 12 + 5 = 32.
    layout.arrange();
    EXPECT_EQ(positions(), (P{{0, 0}, {-7, -7}, {15, 0}, {32, 0}}));

    layout.setDirection(engine::LayoutDirection::Vertical);
    // Down is negative y: item 2 lies at -(20 + 5) = -25 and item 3 at -(25 + 22 + 5) = -52.
    layout.arrange();
    EXPECT_EQ(positions(), (P{{0, 0}, {-7, -7}, {0, -25}, {0, -52}}));

    // 230 wide fits two 100-wide cells 5 apart, not three.
    layout.setDirection(engine::LayoutDirection::Grid);
    // Two cells need 100 + 5 + 100 = 205 of the 230, and three would need 310. Item 3 is the third
    // one shown, so it starts the second row, at y = -(50 + 5).
    layout.setCellSize(100, 50);
    layout.arrange();
    EXPECT_EQ(positions(), (P{{0, 0}, {-7, -7}, {105, 0}, {0, -55}}));
    // The grid also gives its children the size of a cell: this item was 13 by 23 before.
    EXPECT_EQ(rects[3]->width(), 100);
    EXPECT_EQ(rects[3]->height(), 50);

    // A set number of columns wins over the width: the third cell sits at x = 210 and ends at 310,
    // outside the 230-wide group.
    layout.setColumns(3);
    group.child(1).setActive(true);
    w.step(1 / 60.f);  // the layout follows by the next frame
    EXPECT_EQ(positions(), (P{{0, 0}, {105, 0}, {210, 0}, {0, -55}}));
}

// ---- the printed screen ----

TEST(DumpUi, PrintsEachScreenAsAnIndentedTree) {
    engine::World w;
    // Has a text but no Canvas on it or above it, so it must not appear in the dump.
    w.createObject("Player").addComponent<engine::Text>().setText("not on a screen");
    GameObject& canvas = w.createObject("Canvas");
    canvas.addComponent<engine::Canvas>();
    auto& stick = w.createObject("Stick", &canvas).addComponent<engine::Joystick>();
    stick.setInput(0.5f, -0.25f);
    auto& bar = w.createObject("Vida", &canvas).addComponent<engine::Image>();
    bar.setSprite("barra");
    bar.setFillAmount(0.75f);
    GameObject& dash = w.createObject("BtnDash", &canvas);
    dash.addComponent<engine::Image>().setSprite("dash");
    dash.addComponent<Button>().setInteractable(false);
    w.createObject("Cooldown", &dash).addComponent<engine::Text>().setText("0.6");
    GameObject& over = w.createObject("GameOver", &canvas);
    w.createObject("BtnRevivir", &over).addComponent<Button>();
    // The quotes and the line break have to come out escaped, or this one object would spread over
    // two lines of the dump.
    w.createObject("Title", &over).addComponent<engine::Text>().setText("Say \"hi\"\nnow");
    // Only the parent is switched off, yet its children print as hidden too: the mark tells
    // whether an object is really shown, not its own setting.
    over.setActive(false);
    GameObject& inner = w.createObject("Popup", &canvas);
    // A canvas inside a canvas prints in its place in the tree and does not start a second one.
    // Switching the component off marks it as disabled, but the object and its children still
    // print as shown.
    inner.addComponent<engine::Canvas>().setEnabled(false);
    w.createObject("Name", &inner).addComponent<engine::TextLabel3D>().setText("Boss");
    // Same split for a text: the object reads as shown, and the disabled mark goes with the
    // component.
    w.createObject("Hint", &inner).addComponent<engine::Text>().setEnabled(false);

    GameObject& world = w.createObject("World");
    // This canvas sits under an object that is not a screen. Its line therefore carries the full
    // path, World/Hud, and starts without indent, while World gets no line of its own.
    GameObject& hud = w.createObject("Hud", &world);
    hud.addComponent<engine::Canvas>();
    // With no widget to describe, an object still prints its name and state.
    w.createObject("Empty", &hud);

    EXPECT_EQ(engine::dumpUi(w),
              "Canvas [shown] canvas\n"
              "  Stick [shown] joystick(0.5, -0.25)\n"
              "  Vida [shown] image(\"barra\", fill 0.75)\n"
              "  BtnDash [shown] image(\"dash\", fill 1) button(not interactable)\n"
              "    Cooldown [shown] text(\"0.6\")\n"
              "  GameOver [hidden]\n"
              "    BtnRevivir [hidden] button(interactable)\n"
              "    Title [hidden] text(\"Say \\\"hi\\\"\\nnow\")\n"
              "  Popup [shown] canvas(disabled)\n"
              "    Name [shown] label3d(\"Boss\")\n"
              "    Hint [shown] text(\"\", disabled)\n"
              "World/Hud [shown] canvas\n"
              "  Empty [shown]\n");
}

TEST(DumpUi, IsEmptyWithoutAScreen) {
    engine::World w;
    // A button alone does not make a screen. Without a Canvas there is nothing to start a tree
    // from.
    w.createObject("Player").addComponent<Button>();
    EXPECT_EQ(engine::dumpUi(w), "");
}

}  // namespace
