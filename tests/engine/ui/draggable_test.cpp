// Widgets the player carries with a finger: kept inside what holds them, their grab and
// drop bindings run, a scripted drag does the same, and the printed screen shows where
// the player put them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/world.hpp"
#include "engine/ui/ui.hpp"
#include "tests/support/scenes.hpp"

namespace draggabletest {

// Both operations append to one list, so a test sees the order of grab and drop as well as the
// argument each one got.
class Mano : public engine::Component {
public:
    std::vector<std::string> calls;
    void Grab(std::string s) { calls.push_back("grab " + s); }
    void Drop(std::string s) { calls.push_back("drop " + s); }
};

}  // namespace draggabletest

// The scene text finds this class by the registered name, and its bindings find the methods by the
// op names, so renaming either one here means changing kScreen too.
GF_REGISTER_COMPONENT(draggabletest::Mano, "DraggableTestMano") {
    t.op("Grab", &draggabletest::Mano::Grab).op("Drop", &draggabletest::Mano::Drop);
}

namespace draggabletest {

// A design-sized screen with one draggable control on it, 100 by 50 at (100, -200).
const char* kScreen = R"({"objects": [
  {"name": "Pantalla", "components": [
     {"type": "Canvas"}, {"type": "LayoutRect", "fields": {"x": 0, "y": 0, "width": 1920, "height": 1080}},
     {"type": "DraggableTestMano"}],
   "children": [
     {"name": "Mando", "components": [
        {"type": "LayoutRect", "fields": {"x": 100, "y": -200, "width": 100, "height": 50}},
        {"type": "Image", "fields": {"sprite": "ui/btn"}},
        {"type": "Draggable", "fields": {
           "onGrab": [{"target": "Pantalla", "component": "DraggableTestMano", "operation": "Grab", "arg": "Mando"}],
           "onDrop": [{"target": "Pantalla", "component": "DraggableTestMano", "operation": "Drop", "arg": "Mando"}]}}]},
     {"name": "Fijo", "components": [{"type": "LayoutRect"}, {"type": "Image"}]}]}]})";

// The test framework builds a new fixture for each test, so each one starts with Mando at (100,
// -200) and an empty call list.
class Arrastre : public ::testing::Test {
protected:
    Arrastre() { testsupport::loadSceneText(world, "pantalla", kScreen); }
    // Looked up by path on each call, so no pointer is kept between steps. The path has to match
    // the names in kScreen.
    engine::LayoutRect& rect() { return *world.find("Pantalla/Mando")->getComponent<engine::LayoutRect>(); }
    Mano& mano() { return *world.find("Pantalla")->getComponent<Mano>(); }
    engine::World world;
};

TEST_F(Arrastre, AScriptedDragMovesTheWidgetGrabbingAndDroppingIt) {
    // The drag is given in screen terms, right and down. 300 right takes x from 100 to 400, and 40
    // down takes y from -200 to -240, because y grows upwards in the rectangle.
    EXPECT_EQ(engine::DragResult::Dragged, engine::dragPath(world, "Pantalla/Mando", 300, 40));
    EXPECT_EQ(400, rect().x());
    EXPECT_EQ(-240, rect().y()) << "down the screen is down the rectangle";
    EXPECT_EQ((std::vector<std::string>{"grab Mando", "drop Mando"}), mano().calls);
    EXPECT_TRUE(rect().placed());
}

TEST_F(Arrastre, AWidgetCannotBeDraggedOffItsScreen) {
    struct Case {
        float dx, dy, x, y;
    };
    // The whole widget has to stay inside, so its size comes off the far limits: x runs from 0 to
    // 1920 - 100 = 1820, and y from 0 down to -(1080 - 50) = -1030. The last case hits both limits
    // at once.
    for (const Case& c : {Case{-5000, 0, 0, -200}, Case{5000, 0, 1820, -200}, Case{0, -5000, 100, 0},
                          Case{0, 5000, 100, -1030}, Case{5000, 5000, 1820, -1030}}) {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
        // Each case leaves the widget at an edge, so it goes back to the start before the next
        // drag.
        rect().setAnchoredPosition(100, -200);
        engine::dragPath(world, "Pantalla/Mando", c.dx, c.dy);
        EXPECT_EQ(c.x, rect().x());
        EXPECT_EQ(c.y, rect().y());
    }
}

TEST_F(Arrastre, WhatCannotBeDraggedIsSaidSoAndNothingMoves) {
    EXPECT_EQ(engine::DragResult::NoObject, engine::dragPath(world, "Pantalla/Nada", 10, 10));
    // Fijo has a rectangle and an image but no Draggable.
    EXPECT_EQ(engine::DragResult::NotDraggable, engine::dragPath(world, "Pantalla/Fijo", 10, 10));
    // Only the component is switched off. The object itself stays active, and the drag is still
    // refused as NotActive.
    world.find("Pantalla/Mando")->getComponent<engine::Draggable>()->setEnabled(false);
    EXPECT_EQ(engine::DragResult::NotActive, engine::dragPath(world, "Pantalla/Mando", 10, 10));
    EXPECT_EQ(100, rect().x());
    EXPECT_TRUE(mano().calls.empty()) << "a widget that is not live takes no grab";
    EXPECT_STREQ("the object is not shown", engine::describe(engine::DragResult::NotActive));
}

TEST_F(Arrastre, TheScreenDumpShowsARectangleThePlayerPlacedAndAFloatingStick) {
    const std::string before = engine::dumpUi(world);
    // Mando already has a position from the scene text, so it is having been placed by a drag, not
    // having a position, that prints "at(".
    EXPECT_EQ(std::string::npos, before.find("at(")) << before;
    // A half unit shows that fractions survive into the dump: 100 + 20.5 = 120.5.
    engine::dragPath(world, "Pantalla/Mando", 20.5f, 0);
    auto& stick = world.find("Pantalla/Fijo")->addComponent<engine::Joystick>();
    stick.setFloating(true);
    EXPECT_EQ("Pantalla [shown] canvas\n"
              "  Mando [shown] image(\"ui/btn\", fill 1) at(120.5, -200, 100x50)\n"
              "  Fijo [shown] image(\"\", fill 1) joystick(0, 0, floating)\n",
              engine::dumpUi(world));
}

TEST(JoystickZone, AFloatZoneIsReadAsFractionsOfTheScreenAndAWrongOneIsRefused) {
    // Puts the zone text into a one-object scene and loads it. The plain auto return type makes a
    // copy of the zone, which outlives the world destroyed at the end of the call.
    auto load = [](const std::string& zone) {
        engine::World w;
        testsupport::loadSceneText(w, "s", R"({"objects": [{"name": "S", "components": [{"type": "Joystick",
            "fields": {"floating": true, "floatZone": )" + zone + "}}]}]}");
        const engine::Joystick& j = *w.find("S")->getComponent<engine::Joystick>();
        EXPECT_TRUE(j.floating());
        return j.floatZone();
    };
    EXPECT_EQ((engine::Joystick::Zone{0.1f, 0.2f, 0.4f, 0.9f}),
              load(R"({"left": 0.1, "top": 0.2, "right": 0.4, "bottom": 0.9})"));
    EXPECT_EQ((engine::Joystick::Zone{0.5f, 0, 1, 1}), load(R"({"left": 0.5, "right": 1})"))
        << "sides not given keep the left half's";
    // The first is wrong only together with the default: left 0.6 lies past the right side's 0.5.
    // The others are a side beyond 1, an unknown key, and a list where an object is expected.
    for (const char* wrong : {R"({"left": 0.6})", R"({"right": 1.5})", R"({"middle": 0.5})", R"([0, 0, 1, 1])"}) {
        SCOPED_TRACE(wrong);
        EXPECT_THROW(load(wrong), engine::LoadError);
    }
}

}  // namespace draggabletest
