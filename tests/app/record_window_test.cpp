// `play --record` in a window that is not one: a person's keys, clicks and finger on the
// joystick reach the game between the window's frames, as the desktop window feeds them,
// and the recording replays headless to the same narration.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.hpp"
#include "app/frontend.hpp"
#include "app/settings.hpp"
#include "engine/audio/audio_device.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/ui.hpp"
#include "tests/support/files.hpp"

namespace recordwindowtest {

using gatefall::cli::Settings;

// A window that draws nothing; `person` is at the controls before each frame.
class PersonAtTheWindow : public gatefall::cli::GameView {
public:
    explicit PersonAtTheWindow(std::function<void(engine::World&, int)> person) : person_(std::move(person)) {}
    bool pumpEvents(engine::World& world) override {
        person_(world, frame_++);
        return true;
    }
    void present(const engine::World&) override {}
    void presentAndSave(const engine::World&, const std::filesystem::path&) override {}
    void pace(double) override {}
    bool watched() const override { return false; }
    Settings settings() const override { return settings_; }
    void useSettings(const Settings& s) override { settings_ = s; }

private:
    std::function<void(engine::World&, int)> person_;
    Settings settings_;
    int frame_ = 0;
};

class Window : public gatefall::cli::Frontend {
public:
    std::function<void(engine::World&, int)> person;
    std::unique_ptr<gatefall::cli::GameView> open(const gatefall::cli::WindowRequest&) override {
        return std::make_unique<PersonAtTheWindow>(person);
    }
    std::unique_ptr<engine::AudioDevice> openSound(const std::filesystem::path&) override { return nullptr; }
};

// What the desktop window does for a few keys and a finger, frame by frame: the arrows
// hold the axes, Enter attacks, Space dashes, F5 is the game's "space" key, J presses a
// skill's button, and a finger past the stick's rim pushes it as far as it goes.
void person(engine::World& w, int frame) {
    engine::Input& in = w.input();
    auto button = [&](const char* path) {
        if (engine::GameObject* o = w.find(path))
            if (auto* b = o->getComponent<engine::Button>()) b->click();
    };
    auto stick = [&](float x, float y) {
        if (auto* j = w.findObjectOfType<engine::Joystick>()) j->setInput(x, y);
    };
    switch (frame) {
        case 20: in.setAxis("Vertical", 1); break;
        case 45: in.pressKey("return"), in.pressButton("Fire1"); break;
        case 60: in.setAxis("Vertical", 0), in.setAxis("Horizontal", -1); break;
        case 70: in.pressButton("Jump"); break;
        case 80: in.pressKey("j"), button("Canvas/BtnCuadrado"); break;
        case 90: in.setAxis("Horizontal", 0), stick(1.7f, 0.4f); break;
        case 100: stick(0.25f, -0.5f); break;
        // Shortened to the rim, this offset comes out a hair longer than 1.
        case 115: stick(1.98640001f, 0.351119995f); break;
        case 130: stick(0, 0); break;
        case 140: in.pressKey("f5"), in.pressKey("space"); break;
        default: break;
    }
}

TEST(RecordWindow, APersonsKeysClicksAndFingerReplayHeadlessToTheSameNarration) {
    testsupport::TempDir dir;
    const std::string script = (dir / "person.txt").string();
    Window window;
    window.person = person;
    std::ostringstream out, err;
    ASSERT_EQ(0, gatefall::cli::run({"play", "--scene", "arena", "--seed", "3", "--seconds", "4", "--data-dir",
                                     (dir / "window").string(), "--record", script},
                                    out, err, &window))
        << err.str();
    const std::string text = testsupport::readFile(script);
    for (const char* line : {" axis Vertical 1\n", " press Fire1\n", " press Jump\n", " click Canvas/BtnCuadrado\n",
                             " joystick 0.25 -0.5\n", " key space\n"})
        EXPECT_NE(std::string::npos, text.find(line)) << line << " missing from\n" << text;
    EXPECT_EQ(std::string::npos, text.find(" key return")) << "a key the game does not read is no line";

    std::ostringstream replay, replayErr;
    ASSERT_EQ(0, gatefall::cli::run({"play", "--headless", "--scene", "arena", "--seed", "3", "--seconds", "4",
                                     "--data-dir", (dir / "replay").string(), "--input", script},
                                    replay, replayErr, nullptr))
        << replayErr.str();
    EXPECT_NE(std::string::npos, out.str().find("] warrior dashes\n")) << out.str();
    EXPECT_EQ(out.str(), replay.str());
}

}  // namespace recordwindowtest
