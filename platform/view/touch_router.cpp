#include "platform/view/touch_router.hpp"

#include <algorithm>
#include <cmath>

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

// A touch on nothing, inside the zone of a floating stick on the screen: the stick comes
// to the finger, its middle under it, and the finger steers it from there.
bool TouchRouter::floatStick(const ScreenLayout& layout, Finger& f, float x, float y) {
    const auto& nodes = layout.nodes();
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        engine::Joystick* j = it->joystick;
        if (!j || !j->floating()) continue;
        // The zone is a part of the stick's own screen, which fills the window.
        const engine::Joystick::Zone& z = j->floatZone();
        const float w = static_cast<float>(layout.width()), h = static_cast<float>(layout.height());
        if (x < z.left * w || x >= z.right * w || y < z.top * h || y >= z.bottom * h) continue;
        auto* r = j->getComponent<engine::LayoutRect>();
        if (!r) continue;
        // Wholly on the screen, even for a thumb at the very edge.
        const float left = std::clamp(x - it->rect.w / 2, 0.0f, std::max(0.0f, w - it->rect.w));
        const float top = std::clamp(y - it->rect.h / 2, 0.0f, std::max(0.0f, h - it->rect.h));
        const ScreenLayout::Anchored a = layout.anchoredAt(*it, left, top);
        f.floated = r;
        f.homeX = r->x();
        f.homeY = r->y();
        // Not the player's placement: only where this thumb happens to be.
        r->setAnchoredPosition(a.x, a.y);
        f.stick = j;
        f.stickRect = {left, top, it->rect.w, it->rect.h};
        steer(f, x, y);
        return true;
    }
    return false;
}

void TouchRouter::down(const ScreenLayout& layout, long finger, float x, float y) {
    Finger f;
    const ScreenLayout::Hit h = layout.hit(x, y);
    if (h.draggable) {
        f.drag = h.draggable;
        if (const UiNode* n = layout.nodeOf(&h.draggable->gameObject())) {
            f.grabX = x - n->rect.x;
            f.grabY = y - n->rect.y;
        }
        h.draggable->grab();
    } else if (h.joystick) {
        f.stick = h.joystick;
        if (const UiNode* n = layout.nodeOf(&h.joystick->gameObject())) f.stickRect = n->rect;
        steer(f, x, y);
    } else if (h.button) {
        f.button = h.button;
    } else if (!h.node) {
        floatStick(layout, f, x, y);
    }
    if (h.scroll && !f.drag && !f.stick) {
        f.list = h.scroll;
        f.startY = f.lastY = y;
        if (const UiNode* n = layout.nodeOf(&h.scroll->gameObject())) f.listScale = n->scale > 0 ? n->scale : 1;
    }
    fingers_[finger] = f;
}

void TouchRouter::move(const ScreenLayout& layout, long finger, float x, float y) {
    auto it = fingers_.find(finger);
    if (it == fingers_.end()) return;
    Finger& f = it->second;
    if (f.stick) steer(f, x, y);
    if (engine::ScrollView* list = f.list.get()) {
        if (!f.scrolling && std::abs(y - f.startY) > kScrollSlop) {
            // A slide, not a tap: the button it landed on is not pressed.
            f.scrolling = true;
            f.button = nullptr;
            list->beginDrag();
        }
        if (f.scrolling) list->dragBy((y - f.lastY) / f.listScale);
        f.lastY = y;
        return;
    }
    engine::Draggable* d = f.drag.get();
    if (!d) return;
    const UiNode* n = layout.nodeOf(&d->gameObject());
    if (!n) return;
    // The widget's corner follows the finger, and stays inside what holds it.
    const float left = std::clamp(x - f.grabX, n->parent.x, std::max(n->parent.x, n->parent.x + n->parent.w - n->rect.w));
    const float top = std::clamp(y - f.grabY, n->parent.y, std::max(n->parent.y, n->parent.y + n->parent.h - n->rect.h));
    const ScreenLayout::Anchored a = layout.anchoredAt(*n, left, top);
    d->moveTo(a.x, a.y);
}

// The stick rests and a floated one goes home; a carried widget is put down.
void TouchRouter::release(Finger& f) {
    if (engine::Joystick* j = f.stick.get()) j->setInput(0, 0);
    if (engine::LayoutRect* r = f.floated.get()) r->setAnchoredPosition(f.homeX, f.homeY);
    if (engine::Draggable* d = f.drag.get()) d->drop();
    if (engine::ScrollView* list = f.list.get(); list && f.scrolling) list->endDrag();
}

void TouchRouter::up(const ScreenLayout& layout, long finger, float x, float y) {
    auto it = fingers_.find(finger);
    if (it == fingers_.end()) return;
    Finger f = it->second;
    fingers_.erase(it);
    if (f.stick || f.drag || f.scrolling) {
        release(f);
        return;
    }
    if (engine::Button* b = f.button.get(); b && layout.hit(x, y).button == b) b->click();
}

void TouchRouter::cancelAll() {
    // Taken out first: a drop's bindings may do anything, touches included.
    std::map<long, Finger> fingers;
    fingers.swap(fingers_);
    for (auto& [id, f] : fingers) release(f);
}

void TouchRouter::wheel(const ScreenLayout& layout, float x, float y, float notches) {
    if (engine::ScrollView* list = layout.hit(x, y).scroll) list->wheel(notches);
}

bool TouchRouter::held(const engine::Button* button) const {
    for (auto& [id, f] : fingers_)
        if (f.button.get() == button) return true;
    return false;
}

}  // namespace platform
