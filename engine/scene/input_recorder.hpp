#pragma once
// Writes down what the host does with the controls as an input script, the form
// InputScript reads, so a play driven by a person (keys, mouse, touch, gamepad) or by the
// autopilot replays to the same narration. Everything the controls take passes through
// Input and the widgets, which tell the recorder; each line is stamped with the play time
// of the frame it goes into, written so a replay applies it before that same frame and no
// earlier one. What the game's own components do with the controls during a frame is not
// written: it happens again by itself.
//
// A key other than "space" is left out: the window presses every key under its own name as
// well, and the game reads only that one. What a script cannot say is left out and
// counted: an axis value other than -1, 0 or 1 (a gamepad's stick part-way), a button
// other than "Jump" and "Fire1".
#include <string>
#include <string_view>

#include "engine/core/input.hpp"

namespace engine {

class World;

class InputRecorder final : public InputListener {
public:
    // Listens to `world`'s controls until destroyed.
    explicit InputRecorder(World& world);
    ~InputRecorder() override;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // The script so far: a line an event.
    const std::string& text() const { return text_; }
    // Events a script cannot say, left out.
    int leftOut() const { return leftOut_; }
    // The play time the last line was stamped with, or a negative number before any.
    double lastTime() const { return lastTime_; }

    // A time as a script line writes it: the shortest decimal that an input script
    // applies at the frame starting at `playTime` and not at the one before, which started
    // `frame` seconds earlier.
    static std::string timeText(double playTime, double frame);

    void heardAxis(std::string_view name, float value) override;
    void heardButton(std::string_view name) override;
    void heardKey(std::string_view name) override;
    void heardClick(std::string_view path) override;
    void heardJoystick(float x, float y) override;
    void heardDrag(std::string_view path, float dx, float dy) override;

private:
    // False inside a frame, when the game itself is at the controls.
    bool hostAtControls() const;
    void line(const std::string& action);

    World& world_;
    std::string text_;
    int leftOut_ = 0;
    double lastTime_ = -1;
};

}  // namespace engine
