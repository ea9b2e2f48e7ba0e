#pragma once
// Input as the host feeds it: raw axes hold their value until changed; buttons and keys
// count as "went down" for the one frame in which they were pressed.
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace engine {

// Hears what the host does with the controls as it happens: a recorder writes it down as
// an input script. Axes are told only when they change; the widgets tell their clicks, a
// joystick's offset once it has been shortened, and a drag once dropped, by the object's path.
class InputListener {
public:
    virtual ~InputListener() = default;
    virtual void heardAxis(std::string_view name, float value) = 0;
    virtual void heardButton(std::string_view name) = 0;
    virtual void heardKey(std::string_view name) = 0;
    virtual void heardClick(std::string_view path) = 0;
    virtual void heardJoystick(float x, float y) = 0;
    virtual void heardDrag(std::string_view path, float dx, float dy) = 0;
};

class Input {
public:
    // Raw axes: "Horizontal" and "Vertical", each -1, 0 or 1.
    float axisRaw(std::string_view name) const;
    void setAxis(std::string_view name, float value);
    // Buttons: "Jump", "Fire1".
    bool buttonDown(std::string_view name) const;
    void pressButton(std::string_view name);
    // Keys by name: "space".
    bool keyDown(std::string_view name) const;
    void pressKey(std::string_view name);
    // Clears the went-down flags; the world calls it at the end of every frame.
    void endFrame();
    void reset();

    // At most one listener; null for none.
    void setListener(InputListener* listener) { listener_ = listener; }
    InputListener* listener() const { return listener_; }

private:
    InputListener* listener_ = nullptr;
    std::unordered_map<std::string, float> axes_;
    std::unordered_set<std::string> buttons_;
    std::unordered_set<std::string> keys_;
};

}  // namespace engine
