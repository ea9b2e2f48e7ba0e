#pragma once
// Input as the host feeds it: raw axes hold their value until changed; buttons and keys
// count as "went down" for the one frame in which they were pressed.
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace engine {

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

private:
    std::unordered_map<std::string, float> axes_;
    std::unordered_set<std::string> buttons_;
    std::unordered_set<std::string> keys_;
};

}  // namespace engine
