#pragma once
// Input scripts drive the game for replays and end-to-end tests: one event a line, a time
// in seconds since play began (play time: it runs on while the game is paused, so a
// script can unpause), then an action. `#` starts a comment.
//
//   0.5   axis Horizontal 1      hold a raw axis at -1, 0 or 1 until changed
//   1     press Fire1            a button goes down for one frame ("Jump", "Fire1")
//   1.2   key space              a key goes down for one frame
//   2     click Canvas/BtnDash   click the button at an object path
//   2.5   joystick 0 1           hold the on-screen joystick at (x, y), each in -1..1
//   3     drag Controles/Joystick 200 -50
//                                drag the widget at an object path by (dx, dy) design
//                                pixels, x to the right and y down the screen
//
// Times never go backwards and end at kLongestTime. The text is UTF-8 (a byte-order mark
// at the start is skipped); before a `#` only plain ASCII, so a look-alike such as a
// no-break space is refused by name rather than read as part of a word. A malformed
// script is refused as a whole before play.
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

class InputScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct InputEvent {
    enum class Kind { Axis, Press, Key, Click, Joystick, Drag };
    double time = 0;
    Kind kind = Kind::Axis;
    std::string name;  // axis, button, key or object path
    float x = 0, y = 0;  // a joystick's position, or a drag's distance
    int line = 0;
};

// Outside text as a message shows it: whole when short, else its first `maxChars`
// characters, "..." and its size. `quoted` puts the text in single quotes.
std::string excerpt(std::string_view text, std::size_t maxChars = 40);
std::string quoted(std::string_view text, std::size_t maxChars = 40);

class InputScript {
public:
    // A day of play: far past any replay, and near enough that a frame count from it is exact.
    static constexpr double kLongestTime = 86400.0;
    // Farther than any screen is wide in design pixels, many times over: a drag longer
    // than this is a slip of the keyboard.
    static constexpr double kLongestDrag = 100000.0;

    // Throws InputScriptError naming the file and line.
    static InputScript parse(std::string_view text, const std::string& fileName);
    static InputScript load(const std::filesystem::path& file);

    const std::vector<InputEvent>& events() const { return events_; }
    const std::string& fileName() const { return fileName_; }
    double endTime() const { return events_.empty() ? 0.0 : events_.back().time; }

    // Applies every event due by `playTime` that has not been applied yet. Clicks and the
    // joystick go through the handlers the host installs (the widgets live above the core).
    struct Handlers {
        std::function<void(const InputEvent&)> click;
        std::function<void(const InputEvent&)> joystick;
        std::function<void(const InputEvent&)> drag;
    };
    void applyDue(World& world, double playTime, const Handlers& handlers);
    bool finished() const { return next_ >= events_.size(); }

private:
    std::vector<InputEvent> events_;
    std::string fileName_;
    std::size_t next_ = 0;
};

}  // namespace engine
