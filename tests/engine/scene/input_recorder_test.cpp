#include "engine/scene/input_recorder.hpp"

#include <gtest/gtest.h>

#include "engine/scene/input_script.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/ui.hpp"

namespace {

using engine::InputRecorder;
using engine::InputScript;

// A line's time read back as a script reads it lands on its own frame, never the one
// before, whatever frame rate the game keeps.
TEST(InputRecorder, ATimeIsAppliedAtItsOwnFrameAndNoEarlier) {
    for (float step : {1.0f / 60, 1.0f / 30, 1.0f / 120}) {
        double t = 0, before = -1;
        for (int frame = 0; frame < 3000; ++frame) {
            const std::string text = InputRecorder::timeText(t, frame == 0 ? 0.0 : step);
            const InputScript s = InputScript::parse(text + " press Fire1\n", "t.txt");
            const double back = s.events().front().time;
            ASSERT_LE(back, t + 1e-9) << text << " at frame " << frame << " of " << step;
            ASSERT_GT(back, before + 1e-9) << text << " at frame " << frame << " of " << step;
            before = t;
            t += step;
        }
    }
    EXPECT_EQ("0", InputRecorder::timeText(0, 0));
    EXPECT_EQ("1", InputRecorder::timeText(60 * static_cast<double>(1.0f / 60), 1.0f / 60));
}

TEST(InputRecorder, WritesWhatTheHostDoesAndLeavesOutWhatAScriptCannotSay) {
    engine::World w;
    {
        InputRecorder r(w);
        w.input().setAxis("Horizontal", 1);
        w.input().setAxis("Horizontal", 1);  // held: no new line
        w.input().pressButton("Fire1");
        w.input().pressKey("j");  // the game reads no such key
        w.step(1.0f / 60);
        w.input().pressKey("space");
        w.input().setAxis("Vertical", 0.5f);  // a gamepad's stick part-way
        EXPECT_EQ("0 axis Horizontal 1\n0 press Fire1\n0.01 key space\n", r.text());
        EXPECT_EQ(1, r.leftOut());
        EXPECT_EQ(&r, w.input().listener());
    }
    EXPECT_EQ(nullptr, w.input().listener()) << "a recorder gone stops listening";
}

// A finger past the stick's rim: the offset kept is shortened to length 1, and the line
// written must bring back that very offset, though some shortened offsets come out a
// hair longer than 1 and would be shortened again.
TEST(InputRecorder, AJoystickPushedPastItsRimReplaysToTheSameOffset) {
    struct Push {
        float x, y;
    };
    const Push pushes[] = {{1.98640001f, 0.351119995f}, {2.61660004f, 0.383780003f}, {4.42500019f, 0.477500021f},
                           {5.43879986f, 0.530040026f}, {-3, 4},  {0.5f, -0.25f}};
    for (const Push& p : pushes) {
        SCOPED_TRACE(testing::Message() << "pushed to " << p.x << ", " << p.y);
        engine::World w;
        auto& live = w.createObject("Stick").addComponent<engine::Joystick>();
        auto& replayed = w.createObject("Again").addComponent<engine::Joystick>();
        std::string text;
        {
            InputRecorder r(w);
            live.setInput(p.x, p.y);
            text = r.text();
        }
        const InputScript s = InputScript::parse(text, "r.txt");
        ASSERT_EQ(1u, s.events().size()) << text;
        replayed.setInput(s.events()[0].x, s.events()[0].y);
        EXPECT_EQ(live.horizontal(), replayed.horizontal()) << text;
        EXPECT_EQ(live.vertical(), replayed.vertical()) << text;
    }
}

}  // namespace
