/*
 * Keeps axis values until they are changed or reset, and presses as set membership until endFrame
 * empties the sets, so a repeated press in one frame counts once.
 */
#include "engine/core/input.hpp"

namespace engine {

float Input::axisRaw(std::string_view name) const {
    auto it = axes_.find(std::string(name));
    return it == axes_.end() ? 0.0f : it->second;
}
void Input::setAxis(std::string_view name, float value) {
    // Compares before storing, while the old value is still there. An unset axis reads 0, so first
    // setting it to 0 is not reported.
    if (listener_ && axisRaw(name) != value) listener_->heardAxis(name, value);
    axes_[std::string(name)] = value;
}
bool Input::buttonDown(std::string_view name) const { return buttons_.count(std::string(name)) > 0; }
void Input::pressButton(std::string_view name) {
    if (listener_) listener_->heardButton(name);
    buttons_.insert(std::string(name));
}
bool Input::keyDown(std::string_view name) const { return keys_.count(std::string(name)) > 0; }
void Input::pressKey(std::string_view name) {
    if (listener_) listener_->heardKey(name);
    keys_.insert(std::string(name));
}
void Input::endFrame() {
    buttons_.clear();
    keys_.clear();
}
void Input::reset() {
    axes_.clear();
    endFrame();
}

}  // namespace engine
