#include "engine/scene/input_recorder.hpp"

#include <cmath>
#include <cstdio>

#include "engine/core/number_text.hpp"
#include "engine/scene/world.hpp"

namespace engine {

namespace {

// As the script's reader takes it back: a decimal read as a double, then kept as a float.
double readBack(const std::string& s) {
    double d = 0;
    readDecimal(s.data(), s.data() + s.size(), d);
    return d;
}

// A float as a script writes it, read back the same.
std::string number(float f) {
    if (f == 0) return "0";
    char buf[kShortestChars];
    std::string s(buf, writeShortest(buf, f));
    if (static_cast<float>(readBack(s)) == f) return s;
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
    return buf;
}

}  // namespace

InputRecorder::InputRecorder(World& world) : world_(world) { world_.input().setListener(this); }

InputRecorder::~InputRecorder() {
    if (world_.input().listener() == this) world_.input().setListener(nullptr);
}

std::string InputRecorder::timeText(double playTime, double frame) {
    // The script applies an event once its time is at most the frame's start (1e-9 spare).
    const double latest = playTime + 1e-9;
    const double earliest = playTime - std::max(frame, 0.0) / 2;
    char buf[64];
    for (int digits = 0; digits <= 17; ++digits)
        for (double t : {playTime, playTime - 0.5 * std::pow(10.0, -digits)}) {
            std::snprintf(buf, sizeof buf, "%.*f", digits, std::max(t, 0.0));
            const double back = readBack(buf);
            if (back <= latest && (back > earliest || playTime <= 0)) return buf;
        }
    std::snprintf(buf, sizeof buf, "%.17g", playTime);
    return buf;
}

bool InputRecorder::hostAtControls() const { return !world_.inFrame(); }

void InputRecorder::line(const std::string& action) {
    const double t = world_.time().unscaledTime;
    // Before the first frame no frame has gone by; after it, the last frame's length.
    text_ += timeText(t, world_.time().frameCount > 0 ? world_.time().unscaledDeltaTime : 0.0);
    text_ += ' ';
    text_ += action;
    text_ += '\n';
    lastTime_ = t;
}

void InputRecorder::heardAxis(std::string_view name, float value) {
    if (!hostAtControls()) return;
    if ((name != "Horizontal" && name != "Vertical") || (value != -1 && value != 0 && value != 1)) {
        ++leftOut_;
        return;
    }
    line("axis " + std::string(name) + " " + number(value));
}

void InputRecorder::heardButton(std::string_view name) {
    if (!hostAtControls()) return;
    if (name != "Jump" && name != "Fire1") {
        ++leftOut_;
        return;
    }
    line("press " + std::string(name));
}

void InputRecorder::heardKey(std::string_view name) {
    if (!hostAtControls()) return;
    // The window presses every key under its own name as well; the game reads only this one.
    if (name != "space") return;
    line("key space");
}

void InputRecorder::heardClick(std::string_view path) {
    if (hostAtControls()) line("click " + std::string(path));
}

void InputRecorder::heardJoystick(float x, float y) {
    if (hostAtControls()) line("joystick " + number(x) + " " + number(y));
}

void InputRecorder::heardDrag(std::string_view path, float dx, float dy) {
    if (hostAtControls()) line("drag " + std::string(path) + " " + number(dx) + " " + number(dy));
}

}  // namespace engine
