#include "engine/scene/input_script.hpp"

#include <charconv>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/scene/world.hpp"

namespace engine {

namespace {

std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

bool toNumber(std::string_view s, double& out) {
    if (s.empty()) return false;
    if (s.front() == '+') s.remove_prefix(1);
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

}  // namespace

InputScript InputScript::parse(std::string_view text, const std::string& fileName) {
    InputScript script;
    script.fileName_ = fileName;
    int lineNo = 0;
    double last = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        auto w = words(line);
        if (w.empty()) {
            if (end == text.size()) break;
            continue;
        }
        auto fail = [&](const std::string& msg) -> InputScriptError {
            return InputScriptError(fileName + ":" + std::to_string(lineNo) + ": " + msg);
        };
        InputEvent ev;
        ev.line = lineNo;
        if (!toNumber(w[0], ev.time) || ev.time < 0) throw fail("expected a time in seconds, found '" + std::string(w[0]) + "'");
        if (ev.time < last) throw fail("time " + std::string(w[0]) + " is before the previous event's");
        last = ev.time;
        if (w.size() < 2) throw fail("expected an action after the time");
        std::string_view action = w[1];
        auto expectArgs = [&](std::size_t n, const char* form) {
            if (w.size() != n + 2) throw fail(std::string("expected: ") + form);
        };
        auto number = [&](std::string_view s, const char* what) {
            double d;
            if (!toNumber(s, d)) throw fail(std::string("expected ") + what + ", found '" + std::string(s) + "'");
            return d;
        };
        if (action == "axis") {
            expectArgs(2, "axis Horizontal|Vertical -1|0|1");
            if (w[2] != "Horizontal" && w[2] != "Vertical") throw fail("unknown axis '" + std::string(w[2]) + "'");
            double v = number(w[3], "an axis value");
            if (v != -1 && v != 0 && v != 1) throw fail("a raw axis is -1, 0 or 1");
            ev.kind = InputEvent::Kind::Axis;
            ev.name = std::string(w[2]);
            ev.x = static_cast<float>(v);
        } else if (action == "press") {
            expectArgs(1, "press Jump|Fire1");
            if (w[2] != "Jump" && w[2] != "Fire1") throw fail("unknown button '" + std::string(w[2]) + "'");
            ev.kind = InputEvent::Kind::Press;
            ev.name = std::string(w[2]);
        } else if (action == "key") {
            expectArgs(1, "key space");
            if (w[2] != "space") throw fail("unknown key '" + std::string(w[2]) + "'");
            ev.kind = InputEvent::Kind::Key;
            ev.name = std::string(w[2]);
        } else if (action == "click") {
            expectArgs(1, "click PATH");
            ev.kind = InputEvent::Kind::Click;
            ev.name = std::string(w[2]);
        } else if (action == "joystick") {
            expectArgs(2, "joystick X Y");
            double x = number(w[2], "a joystick x"), y = number(w[3], "a joystick y");
            if (x < -1 || x > 1 || y < -1 || y > 1) throw fail("joystick values are in -1..1");
            ev.kind = InputEvent::Kind::Joystick;
            ev.x = static_cast<float>(x);
            ev.y = static_cast<float>(y);
        } else {
            throw fail("unknown action '" + std::string(action) + "'");
        }
        script.events_.push_back(std::move(ev));
        if (end == text.size()) break;
    }
    return script;
}

InputScript InputScript::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw InputScriptError(file.string() + ": cannot read the input script");
    std::stringstream buf;
    buf << in.rdbuf();
    return parse(buf.str(), file.string());
}

void InputScript::applyDue(World& world, double playTime, const Handlers& handlers) {
    // A small tolerance so an event at 1.0 lands on the frame that starts at 60 × 1/60.
    while (next_ < events_.size() && events_[next_].time <= playTime + 1e-9) {
        const InputEvent& ev = events_[next_++];
        switch (ev.kind) {
            case InputEvent::Kind::Axis: world.input().setAxis(ev.name, ev.x); break;
            case InputEvent::Kind::Press: world.input().pressButton(ev.name); break;
            case InputEvent::Kind::Key: world.input().pressKey(ev.name); break;
            case InputEvent::Kind::Click:
                if (handlers.click) handlers.click(ev);
                break;
            case InputEvent::Kind::Joystick:
                if (handlers.joystick) handlers.joystick(ev);
                break;
        }
    }
}

}  // namespace engine
