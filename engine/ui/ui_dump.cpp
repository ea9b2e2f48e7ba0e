// Headless access to screens: clicking by path and printing the widget trees.
#include "engine/core/number_text.hpp"
#include "engine/ui/text_fit.hpp"
#include "engine/ui/ui.hpp"
#include "engine/scene/world.hpp"

namespace engine {

ClickResult clickPath(World& world, std::string_view path) {
    GameObject* o = world.find(path);
    if (!o) return ClickResult::NoObject;
    Button* b = o->getComponent<Button>();
    if (!b) return ClickResult::NoButton;
    // This test must stay ahead of the next one: swapped, a hidden button that is also greyed out
    // would report NotInteractable.
    if (!b->isActiveAndEnabled()) return ClickResult::NotActive;
    if (!b->interactable()) return ClickResult::NotInteractable;
    return b->click() ? ClickResult::Clicked : ClickResult::NotActive;
}

bool isButtonPath(World& world, std::string_view path) {
    GameObject* o = world.find(path);
    return o && o->getComponent<Button>();
}

DragResult dragPath(World& world, std::string_view path, float dx, float dy) {
    GameObject* o = world.find(path);
    if (!o) return DragResult::NoObject;
    // The scroll view is looked for first, so an object that carries both components scrolls. Only
    // dy counts for it, and it is passed unflipped because dragBy already measures down the
    // screen.
    if (ScrollView* list = o->getComponent<ScrollView>()) {
        if (!list->isActiveAndEnabled()) return DragResult::NotActive;
        list->dragBy(dy);  // a finger that lifts still: the list stays where it is put
        return DragResult::Dragged;
    }
    Draggable* d = o->getComponent<Draggable>();
    // Draggable moves its object through the LayoutRect, so without one the drag would do nothing
    // and is reported as a failure instead.
    if (!d || !o->getComponent<LayoutRect>()) return DragResult::NotDraggable;
    if (!d->isActiveAndEnabled()) return DragResult::NotActive;
    d->grab();
    d->moveBy(dx, -dy);  // the script's y goes down the screen, the rectangle's up
    d->drop();
    return DragResult::Dragged;
}

namespace {

// Shortest text that reads back as the same float; "0" for both zeros.
std::string number(float f) {
    // Negative zero equals zero too, so a dump never shows "-0".
    if (f == 0) return "0";
    char buf[kShortestChars];
    return std::string(buf, writeShortest(buf, f));
}

// Escaping line breaks keeps each object on one line of the dump, whatever its text holds.
// Characters outside the five cases pass through unchanged.
std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: out += c;
        }
    }
    return out + "\"";
}

std::string widgets(const GameObject& o) {
    std::string out;
    for (auto& comp : o.components()) {
        const Component* c = comp.get();
        // The suffix goes inside the parentheses, after the widget's other values. A canvas has
        // none, so it spells out its own disabled form.
        const char* off = c->enabled() ? "" : ", disabled";
        std::string w;
        if (dynamic_cast<const Canvas*>(c)) {
            w = c->enabled() ? "canvas" : "canvas(disabled)";
        } else if (auto* b = dynamic_cast<const Button*>(c)) {
            w = std::string("button(") + (b->interactable() ? "interactable" : "not interactable") + off + ")";
        } else if (auto* i = dynamic_cast<const Image*>(c)) {
            w = "image(" + quoted(i->sprite()) + ", fill " + number(i->fillAmount()) + off + ")";
        } else if (auto* t = dynamic_cast<const Text*>(c)) {
            w = "text(" + quoted(t->text()) + (fitText(*t).overflow ? ", overflow" : "") + off + ")";
        } else if (auto* l = dynamic_cast<const TextLabel3D*>(c)) {
            w = "label3d(" + quoted(l->text()) + off + ")";
        } else if (auto* v = dynamic_cast<const ScrollView*>(c)) {
            w = "scroll(" + number(v->scroll()) + " of " + number(v->maxScroll()) + off + ")";
        } else if (auto* j = dynamic_cast<const Joystick*>(c)) {
            w = "joystick(" + number(j->horizontal()) + ", " + number(j->vertical()) +
                (j->floating() ? ", floating" : "") + off + ")";
        }
        // Component types outside the chain leave w empty and add nothing. The leading space lets
        // the result follow the object's name directly.
        if (!w.empty()) out += " " + w;
    }
    if (const LayoutRect* r = o.getComponent<LayoutRect>(); r && r->placed())
        out += " at(" + number(r->x()) + ", " + number(r->y()) + ", " + number(r->width()) + "x" +
               number(r->height()) + ")";
    return out;
}

void dumpTree(const GameObject& o, const std::string& name, int depth, std::string& out) {
    // Two spaces per level: an object at depth 2 starts after four.
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += name;
    out += o.activeInHierarchy() ? " [shown]" : " [hidden]";
    out += widgets(o);
    out += '\n';
    // Hidden objects are still descended into, so the contents of a closed panel appear in the
    // dump. A child being destroyed is left out with its whole subtree.
    for (auto& child : o.children())
        if (!child->destroying()) dumpTree(*child, child->name(), depth + 1, out);
}

bool insideCanvas(const GameObject& o) {
    // The walk starts at the parent, so an object's own Canvas does not count as enclosing it.
    for (const GameObject* p = o.parent(); p; p = p->parent())
        if (p->getComponent<Canvas>()) return true;
    return false;
}

}  // namespace

std::string dumpUi(const World& world) {
    std::string out;
    world.forEachObject(
        [&out](GameObject& o) {
            // A nested canvas is printed as part of the outer tree; without the insideCanvas test
            // it would appear a second time as a root.
            if (o.getComponent<Canvas>() && !insideCanvas(o)) dumpTree(o, o.path(), 0, out);
        },
        true);
    return out;
}

}  // namespace engine
