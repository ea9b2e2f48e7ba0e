#pragma once
// The game's screens laid out on the window, once per frame, for both the drawing and the
// touches: one list of widgets in drawing order (later ones over earlier ones), each with
// its rectangle in window pixels (x right, y down).
//
// A screen is a root object with a Canvas, drawn in Canvas sort order. Its LayoutRect, if
// any, is the size it was designed for (1920 x 1080); it is scaled to fit the window, and
// each of its direct children keeps its distance from the nearer edge of the screen, or
// stretches when it spans the whole design width or height, so a wider phone moves the
// right-hand buttons to the right edge instead of leaving them mid-screen. Below that,
// rectangles follow their LayoutRect inside their parent; an object without one takes its
// parent's rectangle. A screen whose LayoutRect is placed away from the top-left corner
// is not a design size but a strip of the design screen (an advert's banner at the
// bottom), held to its nearer edges as a screen's child is. Canvases inside other objects
// (health bars over units) are not screens: the scene view draws them in the world. A
// modal panel is drawn over every screen, wherever it lies in its tree, and the one object
// it keeps in view right over it.
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/object.hpp"

namespace engine {
class Button;
class Draggable;
class Image;
class Joystick;
class Modal;
class ScrollView;
class Text;
class World;
}  // namespace engine

namespace platform {

struct UiRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
    float centerX() const { return x + w / 2; }
    float centerY() const { return y + h / 2; }
};

struct UiNode {
    engine::GameObject* object = nullptr;
    UiRect rect;
    engine::Image* image = nullptr;        // shown ones only, here and below
    engine::Button* button = nullptr;
    engine::Text* text = nullptr;
    engine::Joystick* joystick = nullptr;
    engine::Draggable* draggable = nullptr;
    engine::Modal* modal = nullptr;
    // The scrolled list it lies in (or is), and the window it shows through: nothing
    // outside `clip` is drawn or touched.
    engine::ScrollView* scroll = nullptr;
    bool clipped = false;
    UiRect clip;
    int screen = 0;  // index of its screen in drawing order
    // Where it was placed from, to turn a window position back into its LayoutRect's.
    int depth = 0;   // 0 the screen itself, 1 its own children
    UiRect parent;
    float designW = 0, designH = 0;  // its screen's design size
    float scale = 1;
};

class ScreenLayout {
public:
    void build(const engine::World& world, int width, int height);

    const std::vector<UiNode>& nodes() const { return nodes_; }
    // Window pixels per design pixel of the topmost screen with a design size (1 without).
    float scale() const { return scale_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // What a touch at (x, y) lands on: the topmost shown image, button or joystick there,
    // and the draggable widget, button or joystick it belongs to (its own or a parent's,
    // the nearest; on one object a draggable comes first). A panel's picture with no
    // button of its own takes the touch and gives it to nothing, so the buttons it covers
    // stay untouched; a modal panel takes every touch that lands on nothing of its own,
    // anywhere on the window.
    struct Hit {
        const UiNode* node = nullptr;
        engine::Button* button = nullptr;
        engine::Joystick* joystick = nullptr;
        engine::Draggable* draggable = nullptr;
        engine::ScrollView* scroll = nullptr;  // the list under the touch, if any
    };
    Hit hit(float x, float y) const;

    // The node of an object, or null when it is not shown.
    const UiNode* nodeOf(const engine::GameObject* object) const;

    // The anchored position (LayoutRect x, y) that puts the node's top-left corner at
    // (left, top) in the window, as build() would place it: inside its parent by the
    // parent's scale, or, for a screen's own child, from the nearer edge. A child of the
    // screen cannot sit in the band a window wider (or taller) than the design adds in its
    // middle, which no edge reaches: it stops at that band's near side. The screen itself
    // stays where it is.
    struct Anchored {
        float x = 0, y = 0;
    };
    Anchored anchoredAt(const UiNode& node, float left, float top) const;

    // Presses, as a tap would, the topmost shown button whose click calls `operation`
    // ("BtnDashPj"), if it is interactable and no panel covers its centre. Returns whether
    // a button was pressed. Keys and gamepad buttons go through here.
    bool pressButtonFor(std::string_view operation) const;

private:
    struct Clip {
        engine::ScrollView* scroll = nullptr;
        bool on = false;
        UiRect rect;
    };
    void place(engine::GameObject& o, UiRect parent, int depth, int screen, float refW, float refH, Clip clip);
    struct Deferred {
        engine::GameObject* object;
        UiRect parent;
        int depth, screen;
        float scale, refW, refH;
        Clip clip;
        engine::GameObject* modal;  // of an object kept in view over a panel: that panel
    };
    std::vector<Deferred> modals_;  // still to place, over every screen
    std::vector<Deferred> kept_;    // still to place, each over its panel
    std::vector<std::pair<engine::GameObject*, engine::GameObject*>> keepers_;  // kept object, open panel
    static float fromEdge(float start, float size, float parentStart, float parentSize, float design, float s);

    std::vector<UiNode> nodes_;
    float scale_ = 1;
    int width_ = 0, height_ = 0;
};

}  // namespace platform
