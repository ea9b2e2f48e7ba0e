/*
 * Carries out what the screen widgets do: clicks, drags, scrolling, joystick offsets and the
 * placing of a group's children. Clicks, drops and changed joystick offsets are told to the
 * world's input listener, and the bindings of a button or draggable run from a copy of their list.
 * Positions go through LayoutRect, whose y grows upward, so places further down a parent are
 * negative. A ScrollView keeps its position in its content's y; a drag measures a speed in
 * onUpdate(), which endDrag() turns into a fling. The registrations at the end tie names to the
 * components' fields and operations.
 */
#include "engine/ui/ui.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "engine/core/input.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/world.hpp"

namespace engine {

// ---- Button ----

bool Button::click() {
    // A refused click reaches neither the listener nor the bindings. An accepted one returns true
    // even with no bindings to run.
    if (!interactable_ || !isActiveAndEnabled()) return false;
    // A handler may change this list, destroy the button or load another scene (outside
    // a frame that happens at once): run over a copy, whose references go empty safely.
    // Told before the bindings run: one may load another scene and take this object along.
    if (InputListener* l = world().input().listener()) l->heardClick(gameObject().path());
    std::vector<Binding> bindings = onClick_;
    // The button may be gone after any of these calls, so from here on only locals are used.
    for (const Binding& b : bindings) b.invoke();
    return true;
}

// ---- Image ----

float Image::fillAmount() const { return std::isnan(fillAmount_) ? 0.0f : std::clamp(fillAmount_, 0.0f, 1.0f); }

// NaN is tested apart because std::clamp would hand it back unchanged. The registered field is
// bound to the member itself, not to this setter, so the getter limits the value again.
void Image::setFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f); }

// ---- Modal ----

float Modal::dim() const { return std::isnan(dim_) ? 0.0f : std::clamp(dim_, 0.0f, 1.0f); }

// ---- LayoutGroup ----

const char* layoutDirectionName(LayoutDirection d) {
    switch (d) {
        case LayoutDirection::Horizontal: return "horizontal";
        case LayoutDirection::Vertical: return "vertical";
        case LayoutDirection::Grid: return "grid";
    }
    return "?";
}

// Places the active children that have a LayoutRect, in child order. Inactive ones are left out
// before any position is worked out, so they leave no gap.
void LayoutGroup::arrange() {
    std::vector<LayoutRect*> items;
    for (auto& child : gameObject().children())
        if (child->activeInHierarchy())
            if (auto* r = child->getComponent<LayoutRect>()) items.push_back(r);

    switch (direction_) {
        case LayoutDirection::Horizontal: {
            // Widths 100 and 50 with a spacing of 10 put the items at x 0 and 110.
            float x = 0;
            for (LayoutRect* r : items) {
                r->setAnchoredPosition(x, 0);
                x += r->width() + spacing_;
            }
            break;
        }
        case LayoutDirection::Vertical: {
            float y = 0;
            for (LayoutRect* r : items) {
                r->setAnchoredPosition(0, y);
                // Downwards is negative: heights 40 and 30 with a spacing of 10 give y 0 and -50.
                y -= r->height() + spacing_;
            }
            break;
        }
        case LayoutDirection::Grid: {
            int columns = columns_;
            if (columns <= 0) {
                const LayoutRect* own = getComponent<LayoutRect>();
                float pitch = cellWidth_ + spacing_;
                // n cells have only n - 1 gaps, so one spacing is added to the width before
                // dividing. Width 320 with cells of 100 and a spacing of 10 gives 330 / 110 = 3
                // columns, where 320 / 110 would give 2.
                columns = own && pitch > 0 ? static_cast<int>(std::floor((own->width() + spacing_) / pitch)) : 1;
                // A group narrower than one cell still gets a column; the modulo and division
                // below need at least 1.
                columns = std::max(columns, 1);
            }
            for (std::size_t i = 0; i < items.size(); ++i) {
                int col = static_cast<int>(i) % columns;
                int row = static_cast<int>(i) / columns;
                // Only the grid sets the items' size; the other two directions keep it and read
                // it.
                items[i]->setSize(cellWidth_, cellHeight_);
                items[i]->setAnchoredPosition(col * (cellWidth_ + spacing_), -row * (cellHeight_ + spacing_));
            }
            break;
        }
    }
}

// ---- Draggable ----

void Draggable::moveTo(float x, float y) {
    LayoutRect* r = getComponent<LayoutRect>();
    // A position that is not finite is dropped here, since clamping would let NaN through.
    if (!r || !isActiveAndEnabled() || !std::isfinite(x) || !std::isfinite(y)) return;
    if (GameObject* parent = gameObject().parent())
        if (const LayoutRect* p = parent->getComponent<LayoutRect>()) {
            // Anchored positions grow right and up from the parent's top-left corner.
            x = std::clamp(x, 0.0f, std::max(0.0f, p->width() - r->width()));
            // In a parent 300 high a child 100 high may have y from -200 to 0. One larger than its
            // parent has no room to move and is held at the top-left corner.
            y = std::clamp(y, -std::max(0.0f, p->height() - r->height()), 0.0f);
        }
    r->place(x, y, r->width(), r->height());
}

// Starts from where the rectangle stands now, so distance lost at the parent's edge is not saved
// up for later moves. Positive dy is upward.
void Draggable::moveBy(float dx, float dy) {
    if (const LayoutRect* r = getComponent<LayoutRect>()) moveTo(r->x() + dx, r->y() + dy);
}

namespace {
void runAll(const std::vector<Binding>& list) {
    std::vector<Binding> bindings = list;  // as a click: a handler may change the list
    for (const Binding& b : bindings) b.invoke();
}
}  // namespace

void Draggable::grab() {
    if (!isActiveAndEnabled()) return;
    // Taken before the handlers run, since one may move the object; drop() measures the whole drag
    // from here.
    if (const LayoutRect* r = getComponent<LayoutRect>()) grabbedX_ = r->x(), grabbedY_ = r->y();
    runAll(onGrab_);
}

void Draggable::drop() {
    if (!isActiveAndEnabled()) return;
    // The whole way from where it was picked up, as a script's drag goes: y down the screen.
    if (InputListener* l = world().input().listener())
        if (const LayoutRect* r = getComponent<LayoutRect>())
            l->heardDrag(gameObject().path(), r->x() - grabbedX_, -(r->y() - grabbedY_));
    // Comes after the listener is told, because a handler may destroy this object or move it.
    runAll(onDrop_);
}

// ---- ScrollView ----

float ScrollView::maxScroll() const {
    const LayoutRect* c = content_.get();
    const LayoutRect* window = getComponent<LayoutRect>();
    if (!c || !window) return 0;
    // Content 900 high in a window of 600 can scroll 300; content that fits cannot scroll at all.
    return std::max(0.0f, c->height() - window->height());
}

float ScrollView::scroll() const { return content_ ? content_->y() : 0.0f; }

// Ends a running fling, even when the target is refused for not being finite. Dragging, the wheel,
// the held axis and showChild() move the content through here, so they end it too.
void ScrollView::scrollTo(float y) {
    velocity_ = 0;
    LayoutRect* c = content_.get();
    if (!c || !std::isfinite(y)) return;
    c->setAnchoredPosition(c->x(), std::clamp(y, 0.0f, maxScroll()));
}

void ScrollView::beginDrag() {
    dragging_ = true;
    velocity_ = 0;
    movedThisFrame_ = 0;
    dragSpeed_ = 0;
}

// The content's y grows as it moves up, the opposite of a finger's screen y.
void ScrollView::dragBy(float dy) {
    const float before = scroll();
    scrollTo(before - dy);
    // Counts the distance really moved, after clamping. Pulling further at either end adds
    // nothing, so it builds up no speed for a fling.
    movedThisFrame_ += scroll() - before;
}

void ScrollView::endDrag() {
    // Without a drag under way dragSpeed_ is left from an earlier one and must not replace the
    // present velocity.
    if (!dragging_) return;
    dragging_ = false;
    velocity_ = dragSpeed_;
}

// A drag or fling does not carry on when the view is enabled again.
void ScrollView::onDisable() {
    dragging_ = false;
    velocity_ = 0;
}

void ScrollView::wheel(float notches) { scrollTo(scroll() - notches * wheelStep_); }

// Scrolls just far enough to bring the child into the window. One already in full view causes no
// call to scrollTo(), so a fling goes on.
void ScrollView::showChild(const GameObject& child) {
    const LayoutRect* window = getComponent<LayoutRect>();
    LayoutRect* c = content_.get();
    if (!window || !c) return;
    // The child's top and bottom in the content, from the content's top, downwards.
    float top = 0;
    float height = 0;
    bool inside = false;
    for (const GameObject* o = &child; o; o = o->parent()) {
        const LayoutRect* r = o->getComponent<LayoutRect>();
        // The walk stops before adding the content's own y, which is the scroll and not part of
        // the child's place in it.
        if (r == c) {
            inside = true;
            break;
        }
        // Objects without a rectangle add no offset, but the walk goes on through them.
        if (!r) continue;
        if (o == &child) height = r->height();
        // y is negative downwards: a child at -200 inside a panel at -500 has its top at 700.
        top -= r->y();
    }
    if (!inside) return;
    const float s = scroll();
    // A child above the window is aligned by its top, one below by its bottom. With the window 600
    // high at scroll 0, a child at 700 that is 100 high scrolls to 200.
    if (top < s) scrollTo(top);
    else if (top + height > s + window->height()) scrollTo(top + height - window->height());
}

// One source moves the list in a frame: a drag comes before the held axis, and that before a
// fling.
void ScrollView::onUpdate() {
    const float dt = world().time().unscaledDeltaTime;
    // Written so that NaN is refused as well as zero; the drag speed below divides by dt.
    if (!(dt > 0)) return;
    if (dragging_) {
        // A finger resting on the list for a moment lifts without a fling.
        dragSpeed_ = 0.5f * dragSpeed_ + 0.5f * movedThisFrame_ / dt;
        // The distance of several dragBy() calls in a frame is summed, then cleared for the next.
        // From rest, a steady 500 units a second reads as 250, 375, 437.5 in successive frames,
        // and halves each frame once the finger stops.
        movedThisFrame_ = 0;
        return;
    }
    const float held = world().input().axisRaw("Vertical");
    if (held != 0) {
        scrollTo(scroll() - held * axisSpeed_ * dt);  // up on the stick is toward the top
        return;
    }
    if (velocity_ == 0) return;
    const float v = velocity_;
    LayoutRect* c = content_.get();
    if (!c) return;
    const float y = std::clamp(c->y() + v * dt, 0.0f, maxScroll());
    // Moves the content directly, since scrollTo() would clear the velocity that carries the
    // fling.
    c->setAnchoredPosition(c->x(), y);
    // The exponential of dt makes the slowing independent of the frame rate: two short frames damp
    // as much as one of their joint length. Reaching either end stops the fling.
    velocity_ = (y <= 0 || y >= maxScroll()) ? 0.0f : v * std::exp(-deceleration_ * dt);
    // Exponential decay does not reach zero by itself, so a remainder under 5 units a second is
    // ended here.
    if (std::abs(velocity_) < 5) velocity_ = 0;
}

// ---- Joystick ----

namespace {

// What setInput keeps of an offset: no longer than 1. A shortened offset can come out a
// hair longer than 1, which a second setInput would shorten again; it is brought inside
// by the last bits, so the offset kept is one setInput keeps as it is, and a recording
// of it replays exactly.
std::pair<float, float> shortened(float x, float y) {
    // An offset that is not finite counts as a released stick.
    if (!std::isfinite(x) || !std::isfinite(y)) return {0.0f, 0.0f};
    const float length = std::hypot(x, y);
    if (length <= 1) return {x, y};
    x /= length;
    y /= length;
    for (int k = 0; k < 8 && std::hypot(x, y) > 1; ++k) {
        // Steps the larger part toward zero by one representable value, at most 8 times. An offset
        // of (3, 4) has length 5 and becomes about (0.6, 0.8) before any such step.
        if (std::fabs(x) >= std::fabs(y)) x = std::nextafter(x, 0.0f);
        else y = std::nextafter(y, 0.0f);
    }
    return {x, y};
}

}  // namespace

void Joystick::setInput(float x, float y) {
    std::tie(x, y) = shortened(x, y);
    // Compared after shortening, so pushing further out in the same direction need not count as a
    // change. An offset held still is not reported again.
    const bool moved = x != x_ || y != y_;
    x_ = x;
    y_ = y;
    if (moved)
        if (InputListener* l = world().input().listener()) l->heardJoystick(x_, y_);
}

// Judged by the length of the whole offset, so both axes are silenced together. Beyond the zone
// the values come through unscaled: with a dead zone of 0.2, (0.1, 0.3) still gives a horizontal
// of 0.1.
bool Joystick::inDeadZone() const { return std::hypot(x_, y_) < deadZone_; }

float Joystick::horizontal() const { return inDeadZone() ? 0.0f : x_; }

float Joystick::vertical() const { return inDeadZone() ? 0.0f : y_; }

// ---- ClickResult ----

const char* describe(ClickResult r) {
    switch (r) {
        case ClickResult::Clicked: return "clicked";
        case ClickResult::NoObject: return "no object at that path";
        case ClickResult::NoButton: return "the object has no button";
        case ClickResult::NotInteractable: return "the button is not interactable";
        case ClickResult::NotActive: return "the button is not shown";
    }
    return "?";
}

const char* describe(DragResult r) {
    switch (r) {
        case DragResult::Dragged: return "dragged";
        case DragResult::NoObject: return "no object at that path";
        case DragResult::NotDraggable: return "the object cannot be dragged";
        case DragResult::NotActive: return "the object is not shown";
    }
    return "?";
}

}  // namespace engine

GF_REGISTER_COMPONENT(engine::Canvas, "Canvas") { t.field("sortOrder", &engine::Canvas::sortOrder_); }

GF_REGISTER_COMPONENT(engine::Modal, "Modal") {
    t.field("dim", &engine::Modal::dim_);
    t.field("keep", &engine::Modal::keep_);
}

GF_REGISTER_COMPONENT(engine::Button, "Button") {
    t.field("interactable", &engine::Button::interactable_);
    t.field("onClick", &engine::Button::onClick_);
    t.op("setInteractable", &engine::Button::setInteractable);
}

GF_REGISTER_COMPONENT(engine::Image, "Image") {
    t.field("sprite", &engine::Image::sprite_).names("sprite");
    t.field("fillAmount", &engine::Image::fillAmount_);
    t.field("color", &engine::Image::color_);
    t.op("setSprite", &engine::Image::setSprite);
    // Unlike the field of that name, the operation goes through the setter and its limits.
    t.op("setFillAmount", &engine::Image::setFillAmount);
}

GF_REGISTER_COMPONENT(engine::Text, "Text") {
    t.field("text", &engine::Text::text_);
    t.field("key", &engine::Text::key_);
    t.field("color", &engine::Text::color_);
    t.field("fontSize", &engine::Text::fontSize_);
    t.op("setText", &engine::Text::setText);
    t.op("setKey", &engine::Text::setKey);
}

GF_REGISTER_COMPONENT(engine::TextLabel3D, "TextLabel3D") {
    t.field("text", &engine::TextLabel3D::text_);
    t.field("key", &engine::TextLabel3D::key_);
    t.field("color", &engine::TextLabel3D::color_);
    t.field("fontSize", &engine::TextLabel3D::fontSize_);
    t.op("setText", &engine::TextLabel3D::setText);
    t.op("setKey", &engine::TextLabel3D::setKey);
}

GF_REGISTER_COMPONENT(engine::LayoutRect, "LayoutRect") {
    t.field("x", &engine::LayoutRect::x_);
    t.field("y", &engine::LayoutRect::y_);
    t.field("width", &engine::LayoutRect::width_);
    t.field("height", &engine::LayoutRect::height_);
}

GF_REGISTER_COMPONENT(engine::LayoutGroup, "LayoutGroup") {
    t.field("direction", &engine::LayoutGroup::direction_);
    t.field("spacing", &engine::LayoutGroup::spacing_);
    t.field("cellWidth", &engine::LayoutGroup::cellWidth_);
    t.field("cellHeight", &engine::LayoutGroup::cellHeight_);
    t.field("columns", &engine::LayoutGroup::columns_);
}

// Only settings are registered; the current offset is left out.
GF_REGISTER_COMPONENT(engine::Joystick, "Joystick") {
    t.field("deadZone", &engine::Joystick::deadZone_);
    t.field("floating", &engine::Joystick::floating_);
    t.field("floatZone", &engine::Joystick::floatZone_);
    t.op("setFloating", &engine::Joystick::setFloating);
}

// The drag state and the velocity are not among the fields; beginDrag() and onDisable() reset
// them.
GF_REGISTER_COMPONENT(engine::ScrollView, "ScrollView") {
    t.field("content", &engine::ScrollView::content_);
    t.field("deceleration", &engine::ScrollView::deceleration_);
    t.field("axisSpeed", &engine::ScrollView::axisSpeed_);
    t.field("wheelStep", &engine::ScrollView::wheelStep_);
    t.op("wheel", &engine::ScrollView::wheel);
}

GF_REGISTER_COMPONENT(engine::Draggable, "Draggable") {
    t.field("onGrab", &engine::Draggable::onGrab_);
    t.field("onDrop", &engine::Draggable::onDrop_);
}
