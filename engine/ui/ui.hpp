#pragma once
// Screen widgets: the components a game screen is built from, and the bindings that
// connect a button to the operations it triggers.
//
// The engine is headless: widgets hold plain state (texts, fill amounts, flags, layout
// rectangles) that a renderer reads and that the command line prints with dumpUi().
//
// A screen is an object tree whose root carries a Canvas. An object is shown when it is
// active in the hierarchy; a widget component that is switched off (setEnabled(false))
// is not drawn and, for a button, cannot be clicked.
//
// Data-file forms (inside a component's "fields"):
//   Button:      {"interactable": true,
//                 "onClick": [BINDING, ...]}
//   BINDING:     {"target": "Canvas/Controller", "component": "ControladorCanvas",
//                 "operation": "BtnDashPj", "arg": 3}
//                "target"     a path from a root object of the same file, or
//                             {"template": "name"} for a template's root (required);
//                "component"  a component type name (optional: without it the operation
//                             goes to every component of the target that has it);
//                "operation"  a reflected operation name (required);
//                "arg"        optional: a whole number (int), a number with a fraction or
//                             exponent (float), a string, a bool, or {"object": path}.
//                A binding is checked when the file loads: the component type must exist
//                and have the operation, the operation must take the argument given, and
//                the target must carry the component (or, without "component", at least
//                one component with the operation, each taking the argument given).
//   Image:       {"sprite": "barra_vida", "fillAmount": 0.5, "color": COLOR}
//   Text:        {"text": "3", "key": "pause.title", "color": COLOR, "fontSize": 14}
//   TextLabel3D: {"text": "Boss", "key": "boss.name", "color": COLOR, "fontSize": 4.5}
//                "key" binds the text to a string-table key (see engine/locale): the
//                widget then shows that key's text in the selected locale, and "text"
//                is only what it held before. The key must be in every table.
//   LayoutGroup: {"direction": "horizontal" | "vertical" | "grid", "spacing": 8,
//                 "cellWidth": 100, "cellHeight": 100, "columns": 4}
//   LayoutRect:  {"x": 0, "y": 0, "width": 100, "height": 40}
//   Joystick:    {"deadZone": 0.1, "floating": false,
//                 "floatZone": {"left": 0, "top": 0, "right": 0.5, "bottom": 1}}
//   Draggable:   {"onGrab": [BINDING, ...], "onDrop": [BINDING, ...]}
//   Canvas:      {"sortOrder": 0}
//   Modal:       {"dim": 0.6, "keep": "Canvas/Monedas"}
//   COLOR:       [r, g, b] or [r, g, b, a], each 0 to 1, or "#RRGGBB" / "#RRGGBBAA".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/locale/localization.hpp"
#include "engine/scene/arg.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/color.hpp"
#include "engine/scene/reflection.hpp"

namespace engine {

class World;


// One operation a button triggers: `operation` called with `arg` on the component of
// type `component` of `target`, or on every component of `target` that has the
// operation when `component` is empty.
struct Binding {
    Ref<GameObject> target;
    std::string component;
    std::string operation;
    Arg arg;

    // Returns whether at least one component ran the operation. A target that is gone,
    // a missing component or a refused call is logged, never thrown: a click must not
    // bring the game down.
    bool invoke() const;
};

// Marks the root of a screen.
class Canvas : public Component {
public:
    // Screens with a higher order are drawn over those with a lower one.
    int sortOrder() const { return sortOrder_; }
    void setSortOrder(int order) { sortOrder_ = order; }

private:
    GF_REFLECTED;
    int sortOrder_ = 0;
};

// A panel that holds the player's attention until it closes: drawn opaque, over a veil
// that darkens everything drawn before it (`dim`, the veil's opacity, 0 to 1), and no
// touch reaches what lies behind it, on the panel or off it. `keep`, if set, is one
// object of the screen that stays in view over the panel while it is open, where it
// stands (the coin counter that a shop's purchases change).
class Modal : public Component {
public:
    float dim() const;
    void setDim(float dim) { dim_ = dim; }
    GameObject* keep() const { return keep_.get(); }

private:
    GF_REFLECTED;
    float dim_ = 0.6f;
    Ref<GameObject> keep_;
};

class Button : public Component {
public:
    // A button that is not interactable is drawn (greyed out) but ignores clicks.
    bool interactable() const { return interactable_; }
    void setInteractable(bool interactable) { interactable_ = interactable; }

    std::vector<Binding>& onClick() { return onClick_; }
    const std::vector<Binding>& onClick() const { return onClick_; }

    // A press: runs every binding in order, if the button is interactable and live
    // (its object active in the hierarchy, the component enabled). Returns whether it
    // was pressed. Bindings run even when a binding before them failed.
    bool click();

private:
    GF_REFLECTED;
    bool interactable_ = true;
    std::vector<Binding> onClick_;
};

class Image : public Component {
public:
    const std::string& sprite() const { return sprite_; }
    void setSprite(std::string sprite) { sprite_ = std::move(sprite); }

    // The drawn part of the picture, 0 (none) to 1 (all): health bars are images whose
    // fill is a ratio. Values outside are clamped; a ratio that is not a number (0 / 0)
    // draws nothing. Out-of-range values from a data file read clamped too.
    float fillAmount() const;
    void setFillAmount(float amount);

    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }

private:
    GF_REFLECTED;
    std::string sprite_;
    float fillAmount_ = 1;
    Color color_;
};

// A text widget on a screen.
//
// Its text is either set (by a data file or by code) or bound to a string-table key, and
// then read from the selected locale's table each time the locale has changed: hidden
// widgets and templates follow too. Setting a text lets a bound key go, so code that
// writes a dialog or a number into a widget keeps what it wrote.
class Text : public Component {
public:
    const std::string& text() const {
        followKey(world(), key_, seen_, text_);
        return text_;
    }
    void setText(std::string text) {
        text_ = std::move(text);
        key_ = {};
    }
    const std::string& key() const { return key_.value; }
    // An empty key lets go, keeping the text last shown. A key the tables lack shows as
    // itself.
    void setKey(std::string key) {
        key_.value = std::move(key);
        seen_ = 0;
    }
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    int fontSize() const { return fontSize_; }
    void setFontSize(int size) { fontSize_ = size; }

private:
    GF_REFLECTED;
    mutable std::string text_;
    StringKey key_;
    mutable std::uint64_t seen_ = 0;  // the locale revision text_ was read at
    Color color_;
    int fontSize_ = 14;
};

// A text placed in the world (damage numbers, names over heads), not on a screen. Keys
// bind as they do for Text.
class TextLabel3D : public Component {
public:
    const std::string& text() const {
        followKey(world(), key_, seen_, text_);
        return text_;
    }
    void setText(std::string text) {
        text_ = std::move(text);
        key_ = {};
    }
    const std::string& key() const { return key_.value; }
    void setKey(std::string key) {
        key_.value = std::move(key);
        seen_ = 0;
    }
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    // In world units.
    float fontSize() const { return fontSize_; }
    void setFontSize(float size) { fontSize_ = size; }

private:
    GF_REFLECTED;
    mutable std::string text_;
    StringKey key_;
    mutable std::uint64_t seen_ = 0;
    Color color_;
    float fontSize_ = 4;
};

// A movable layout rectangle. (x, y) is the anchored position: the rectangle's top-left
// corner relative to its parent's top-left corner, x to the right and y up (so rows
// further down have a negative y).
class LayoutRect : public Component {
public:
    float x() const { return x_; }
    float y() const { return y_; }
    float width() const { return width_; }
    float height() const { return height_; }
    void setAnchoredPosition(float x, float y) { x_ = x; y_ = y; }
    void setSize(float width, float height) { width_ = width; height_ = height; }

    // Moves and sizes the rectangle on the player's behalf: a widget they dragged, or a
    // control put where their own layout says. Such a rectangle is marked placed, and
    // dumpUi prints where it is, so a headless run shows what the player changed.
    void place(float x, float y, float width, float height) {
        x_ = x, y_ = y, width_ = width, height_ = height;
        placed_ = true;
    }
    bool placed() const { return placed_; }

private:
    GF_REFLECTED;
    float x_ = 0, y_ = 0;
    float width_ = 100, height_ = 100;
    bool placed_ = false;
};

// A widget the player may pick up with a finger and put somewhere else (a control being
// placed on a settings screen). The touch router moves it while a finger that landed on
// it slides; a script moves it with `drag`. Its LayoutRect never leaves its parent's
// rectangle (the whole screen, for a screen's own child): a drag past an edge stops there.
// onGrab runs as the finger lands, onDrop as it lifts (or a scripted drag ends); bindings
// as a Button's.
class Draggable : public Component {
public:
    std::vector<Binding>& onGrab() { return onGrab_; }
    std::vector<Binding>& onDrop() { return onDrop_; }

    // Places the object's LayoutRect at the anchored position (x, y) (LayoutRect's
    // units), kept inside its parent's rectangle when the parent has one. Nothing without
    // a LayoutRect, or while the widget is not live.
    void moveTo(float x, float y);
    void moveBy(float dx, float dy);
    void grab();
    void drop();

private:
    GF_REFLECTED;
    std::vector<Binding> onGrab_;
    std::vector<Binding> onDrop_;
    float grabbedX_ = 0, grabbedY_ = 0;  // where the last grab found it
};

// A window onto a list taller than itself: its own LayoutRect is the part shown, and
// `content`, a child's LayoutRect, the whole list, which slides up and down behind it.
// The scroll is the content's anchored y: 0 shows the list's top, and it stops where the
// list's bottom meets the window's. A finger drags the list and lets it run on a little
// when it lifts, slowing to a stop (`deceleration`, per second) or at either end; the
// mouse wheel moves it a step a notch; the "Vertical" axis (arrow keys, W and S, a
// gamepad's stick) moves it at `axisSpeed` while held; showChild brings a widget of the
// list into view (keyboard or gamepad focus landing on it). What lies outside the window
// is neither drawn nor touched. Units are the LayoutRect's (design pixels).
class ScrollView : public Component {
public:
    float scroll() const;
    float maxScroll() const;
    void scrollTo(float y);  // kept between the ends; stops a running fling
    // A finger on the list: it lands, moves by dy down the screen (the list goes with
    // it), and lifts, leaving the list running on at the speed it last moved.
    void beginDrag();
    void dragBy(float dy);
    void endDrag();
    void wheel(float notches);  // a notch up (positive) moves the list toward its top
    void showChild(const GameObject& child);
    float flingSpeed() const { return velocity_; }
    LayoutRect* content() const { return content_.get(); }

    void onUpdate() override;
    void onDisable() override;

private:
    GF_REFLECTED;
    Ref<LayoutRect> content_;
    float deceleration_ = 4;
    float axisSpeed_ = 800;
    float wheelStep_ = 100;
    float velocity_ = 0;  // of the scroll, per second
    bool dragging_ = false;
    float movedThisFrame_ = 0;
    float dragSpeed_ = 0;  // smoothed over the last few frames of a drag
};

enum class LayoutDirection { Horizontal, Vertical, Grid };
const char* layoutDirectionName(LayoutDirection d);

// A layout container: places the rectangles of its shown children in child order.
//   horizontal: left to right, each child keeping its width, `spacing` apart;
//   vertical:   top to bottom, each child keeping its height, `spacing` apart;
//   grid:       cells of cellWidth x cellHeight (children are resized to the cell),
//               `columns` per row, or as many as fit the group's own rectangle when
//               columns is 0 (at least one), rows top to bottom, `spacing` apart.
// Hidden children and children without a LayoutRect take no place, and keep their own
// position. The layout is applied every frame, so added, removed or shown children find
// their place by the next frame; arrange() applies it at once.
class LayoutGroup : public Component {
public:
    LayoutDirection direction() const { return direction_; }
    void setDirection(LayoutDirection d) { direction_ = d; }
    float spacing() const { return spacing_; }
    void setSpacing(float s) { spacing_ = s; }
    float cellWidth() const { return cellWidth_; }
    float cellHeight() const { return cellHeight_; }
    void setCellSize(float width, float height) { cellWidth_ = width; cellHeight_ = height; }
    int columns() const { return columns_; }
    void setColumns(int columns) { columns_ = columns; }

    void arrange();

    void onUpdate() override { arrange(); }

private:
    GF_REFLECTED;
    LayoutDirection direction_ = LayoutDirection::Vertical;
    float spacing_ = 0;
    float cellWidth_ = 100, cellHeight_ = 100;
    int columns_ = 0;
};

// The on-screen joystick. The host feeds the handle's offset from the centre with
// setInput, in units of the base's radius. The handle cannot leave its round base: an
// offset longer than 1 is shortened to length 1 in the same direction, so each axis
// stays within -1..1 (a diagonal push reads about 0.71 on both axes, not 1). While the
// offset is shorter than deadZone both axes read 0, so a resting thumb does not walk the
// character; above it the values are reported as they are, not rescaled. A joystick
// that is switched off or hidden lets go of its handle (reads 0 afterwards).
class Joystick : public Component {
public:
    float horizontal() const;
    float vertical() const;
    // Offsets that are not numbers count as 0.
    void setInput(float x, float y);

    float deadZone() const { return deadZone_; }
    void setDeadZone(float d) { deadZone_ = d; }

    // A floating stick is not held to its place: a thumb that lands anywhere in its zone,
    // on no other widget, brings the stick there and steers from that point until it
    // lifts, when the stick goes back. The zone is a part of the stick's screen, in
    // fractions of its width and height from the top-left corner (the left half by
    // default). A fixed stick only answers a thumb that lands on it.
    struct Zone {
        float left = 0, top = 0, right = 0.5f, bottom = 1;
        bool operator==(const Zone&) const = default;
    };
    bool floating() const { return floating_; }
    void setFloating(bool floating) { floating_ = floating; }
    const Zone& floatZone() const { return floatZone_; }
    void setFloatZone(Zone z) { floatZone_ = z; }

    void onDisable() override { x_ = y_ = 0; }

private:
    GF_REFLECTED;
    bool inDeadZone() const;
    float deadZone_ = 0;
    float x_ = 0, y_ = 0;
    bool floating_ = false;
    Zone floatZone_;
};

// ---- headless helpers for the command line and tests ----

enum class ClickResult { Clicked, NoObject, NoButton, NotInteractable, NotActive };
// "clicked", "no object at that path", ...: for messages.
const char* describe(ClickResult r);

// Clicks the button of the object at `path` (World::find: the active scene, then the
// objects kept across scenes). A button that is both hidden and not interactable
// reports NotActive.
ClickResult clickPath(World& world, std::string_view path);

// Whether `path` names an object with a button, shown or not: input scripts are checked
// with it before play, when panels such as game over are still hidden.
bool isButtonPath(World& world, std::string_view path);

enum class DragResult { Dragged, NoObject, NotDraggable, NotActive };
const char* describe(DragResult r);

// Drags the draggable widget at `path` by (dx, dy) in design units, x to the right and y
// down (as a finger moves on the screen), as a finger would: grabbed, moved (kept inside
// its parent) and dropped.
DragResult dragPath(World& world, std::string_view path, float dx, float dy);

// The widget trees of every screen (each Canvas that is not inside another one, in
// scene order), one line per object, two spaces of indent per level:
//   Canvas [shown] canvas
//     Vida [shown] image("barra", fill 0.75)
//     BtnDash [shown] button(not interactable)
//       Cooldown [shown] text("3")
//     Stick [shown] joystick(0.5, -0.25)
//     GameOver [hidden]
// The screen's root line shows its full path. Widgets of an object follow its name in
// component order: canvas, button(interactable | not interactable), image("sprite", fill
// F), text("..."), label3d("...") (as shown: a keyed text in the selected locale),
// joystick(H, V) with the values the game reads (then ", floating" for a floating one);
// a text that does not fit its box even shrunk and wrapped (text_fit.hpp) adds ", overflow";
// a widget switched off adds ", disabled" (canvas shows "canvas(disabled)"). Texts are
// quoted with \" \\ \n \r \t escapes. Layout groups are not shown, nor rectangles, except
// one the player placed (LayoutRect::place): "at(X, Y, WxH)" after the widgets, in its
// LayoutRect's units. Empty when there is no screen.
std::string dumpUi(const World& world);

// ---- field types ----


template <>
struct FieldTraits<LayoutDirection> : PlainFieldTraits<LayoutDirection> {
    static const char* name() { return "layout direction"; }
    static void read(const json::Value& v, LayoutDirection& out, LoadContext&);
    static json::Value write(LayoutDirection d) { return layoutDirectionName(d); }
};

template <>
struct FieldTraits<Joystick::Zone> : PlainFieldTraits<Joystick::Zone> {
    static const char* name() { return "screen zone"; }
    static void read(const json::Value& v, Joystick::Zone& out, LoadContext&);
    static json::Value write(const Joystick::Zone& z);
};

template <>
struct FieldTraits<Binding> {
    static const char* name() { return "binding"; }
    static void read(const json::Value& v, Binding& out, LoadContext& ctx);
    static void copy(const Binding& from, Binding& to, const CopyMap& map);
    static json::Value write(const Binding& b);
};

}  // namespace engine
