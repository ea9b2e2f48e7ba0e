#include "platform/view/touch_router.hpp"

#include "engine/ui/ui.hpp"

namespace platform {

void TouchRouter::steer(Finger& f, float x, float y) {
    engine::Joystick* j = f.stick.get();
    if (!j || !j->isActiveAndEnabled()) return;
    const float rx = f.stickRect.w / 2, ry = f.stickRect.h / 2;
    if (rx <= 0 || ry <= 0) return;
    // Screen y grows downwards; the stick's grows upwards.
    j->setInput((x - f.stickRect.centerX()) / rx, -(y - f.stickRect.centerY()) / ry);
}

void TouchRouter::down(const ScreenLayout& layout, long finger, float x, float y) {
    Finger f;
    const ScreenLayout::Hit h = layout.hit(x, y);
    if (h.joystick) {
        f.stick = h.joystick;
        if (const UiNode* n = layout.nodeOf(&h.joystick->gameObject())) f.stickRect = n->rect;
        steer(f, x, y);
    } else if (h.button) {
        f.button = h.button;
    }
    fingers_[finger] = f;
}

void TouchRouter::move(const ScreenLayout&, long finger, float x, float y) {
    auto it = fingers_.find(finger);
    if (it != fingers_.end() && it->second.stick) steer(it->second, x, y);
}

void TouchRouter::up(const ScreenLayout& layout, long finger, float x, float y) {
    auto it = fingers_.find(finger);
    if (it == fingers_.end()) return;
    Finger f = it->second;
    fingers_.erase(it);
    if (engine::Joystick* j = f.stick.get()) {
        j->setInput(0, 0);
        return;
    }
    if (engine::Button* b = f.button.get(); b && layout.hit(x, y).button == b) b->click();
}

void TouchRouter::cancelAll() {
    for (auto& [id, f] : fingers_)
        if (engine::Joystick* j = f.stick.get()) j->setInput(0, 0);
    fingers_.clear();
}

bool TouchRouter::held(const engine::Button* button) const {
    for (auto& [id, f] : fingers_)
        if (f.button.get() == button) return true;
    return false;
}

}  // namespace platform
