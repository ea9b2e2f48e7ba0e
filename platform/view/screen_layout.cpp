#include "platform/view/screen_layout.hpp"

#include <algorithm>

#include "engine/scene/world.hpp"
#include "engine/ui/ui.hpp"

namespace platform {

namespace {

// The size the game's screens are designed for.
constexpr float kDesignWidth = 1920, kDesignHeight = 1080;

template <class T>
T* live(const engine::GameObject& o) {
    T* c = o.getComponent<T>();
    return c && c->isActiveAndEnabled() ? c : nullptr;
}

}  // namespace

void ScreenLayout::build(const engine::World& world, int width, int height) {
    nodes_.clear();
    width_ = width;
    height_ = height;
    scale_ = 1;
    keepers_.clear();
    std::vector<std::pair<int, engine::GameObject*>> screens;
    world.forEachObject([&](engine::GameObject& o) {
        if (auto* m = live<engine::Modal>(o); m && m->keep()) keepers_.emplace_back(m->keep(), &o);
        if (o.parent()) return;
        if (auto* c = live<engine::Canvas>(o)) screens.emplace_back(c->sortOrder(), &o);
    });
    std::stable_sort(screens.begin(), screens.end(), [](auto& a, auto& b) { return a.first < b.first; });
    int index = 0;
    const float W = static_cast<float>(width), H = static_cast<float>(height);
    for (auto& [order, root] : screens) {
        float refW = W, refH = H;
        float s = 1;
        const auto* r = root->getComponent<engine::LayoutRect>();
        if (r && r->width() > 0 && r->height() > 0 && (r->x() != 0 || r->y() != 0)) {
            // A strip placed on the design screen (an advert's banner): held to its nearer
            // edges as a screen's own child is, at the design screen's scale.
            scale_ = std::min(W / kDesignWidth, H / kDesignHeight);
            place(*root, {0, 0, W, H}, 1, index++, kDesignWidth, kDesignHeight, Clip{});
            continue;
        }
        if (r && r->width() > 0 && r->height() > 0) {
            refW = r->width();
            refH = r->height();
            s = std::min(W / refW, H / refH);
        }
        scale_ = s;
        place(*root, {0, 0, W, H}, 0, index++, refW, refH, Clip{});
    }
    // Over every screen, and one inside another over that one; what a panel keeps in view
    // right over it.
    const float topmost = scale_;
    for (std::size_t i = 0; i < modals_.size(); ++i) {
        const Deferred d = modals_[i];
        scale_ = d.scale;
        place(*d.object, d.parent, -d.depth, d.screen, d.refW, d.refH, d.clip);
        for (const Deferred& k : kept_)
            if (k.modal == d.object) {
                scale_ = k.scale;
                place(*k.object, k.parent, -k.depth, k.screen, k.refW, k.refH, k.clip);
            }
    }
    modals_.clear();
    kept_.clear();
    scale_ = topmost;
}

namespace {
UiRect intersect(UiRect a, UiRect b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}
}  // namespace

void ScreenLayout::place(engine::GameObject& o, UiRect parent, int depth, int screen, float refW, float refH,
                         Clip clip) {
    if (!o.activeInHierarchy()) return;
    // A negative depth places a modal panel now, after the rest of its screen.
    if (depth < 0) {
        depth = -depth;
    } else if (depth > 0 && live<engine::Modal>(o)) {
        modals_.push_back({&o, parent, depth, screen, scale_, refW, refH, clip, nullptr});
        return;
    } else if (depth > 0) {
        for (const auto& [kept, modal] : keepers_)
            if (kept == &o) {
                kept_.push_back({&o, parent, depth, screen, scale_, refW, refH, clip, modal});
                return;
            }
    }
    UiRect rect = parent;
    if (depth > 0) {
        if (auto* r = o.getComponent<engine::LayoutRect>()) {
            const float s = scale_;
            if (depth == 1) {
                // Children of the screen itself hold to the nearer edge, or stretch.
                const float W = parent.w, H = parent.h;
                const float top = -r->y();
                if (r->width() >= refW - 0.5f) rect.x = 0, rect.w = W;
                else if (r->x() + r->width() / 2 > refW / 2) rect.x = W - (refW - r->x()) * s, rect.w = r->width() * s;
                else rect.x = r->x() * s, rect.w = r->width() * s;
                if (r->height() >= refH - 0.5f) rect.y = 0, rect.h = H;
                else if (top + r->height() / 2 > refH / 2) rect.y = H - (refH - top) * s, rect.h = r->height() * s;
                else rect.y = top * s, rect.h = r->height() * s;
                rect.x += parent.x;
                rect.y += parent.y;
            } else {
                rect = {parent.x + r->x() * s, parent.y - r->y() * s, r->width() * s, r->height() * s};
            }
        }
    }
    UiNode node;
    node.object = &o;
    node.rect = rect;
    node.image = live<engine::Image>(o);
    node.button = live<engine::Button>(o);
    node.text = live<engine::Text>(o);
    node.joystick = live<engine::Joystick>(o);
    node.draggable = live<engine::Draggable>(o);
    node.modal = live<engine::Modal>(o);
    node.scroll = clip.scroll;
    node.clipped = clip.on;
    node.clip = clip.rect;
    if (auto* list = live<engine::ScrollView>(o)) {
        // The window itself takes touches anywhere in it; what it holds shows through it only.
        node.scroll = list;
        clip = {list, true, clip.on ? intersect(clip.rect, rect) : rect};
    }
    node.screen = screen;
    node.depth = depth;
    node.parent = parent;
    node.designW = refW;
    node.designH = refH;
    node.scale = scale_;
    nodes_.push_back(node);
    for (auto& child : o.children())
        if (!child->destroying()) place(*child, rect, depth + 1, screen, refW, refH, clip);
}

ScreenLayout::Hit ScreenLayout::hit(float x, float y) const {
    Hit h;
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        const bool ownList = it->scroll && &it->scroll->gameObject() == it->object;
        // Nodes come after their parent: past a modal panel's own, the rest lie behind it.
        if (it->modal && !(it->image && it->rect.contains(x, y))) {
            h.node = &*it;
            return h;
        }
        if (!(it->image || it->button || it->joystick || ownList) || !it->rect.contains(x, y)) continue;
        if (it->clipped && !it->clip.contains(x, y)) continue;
        h.node = &*it;
        h.scroll = it->scroll;
        for (engine::GameObject* p = it->object; p; p = p->parent()) {
            if (auto* d = live<engine::Draggable>(*p)) {
                h.draggable = d;
                break;
            }
            if (auto* b = live<engine::Button>(*p)) {
                h.button = b;
                break;
            }
            if (auto* j = live<engine::Joystick>(*p)) {
                h.joystick = j;
                break;
            }
            if (p->getComponent<engine::Canvas>()) break;
        }
        return h;
    }
    return h;
}

const UiNode* ScreenLayout::nodeOf(const engine::GameObject* object) const {
    for (const UiNode& n : nodes_)
        if (n.object == object) return &n;
    return nullptr;
}

// One axis of a screen's own child: the design position whose rectangle starts at
// `start` in the window, kept on the side of the screen's middle it is on.
float ScreenLayout::fromEdge(float start, float size, float parentStart, float parentSize, float design, float s) {
    const float offset = start - parentStart;
    const float designSize = size / s;
    const float half = (design - designSize) / 2;  // where the rectangle's middle is the screen's
    // The clamps keep the result on the side that place() will choose again. With design 1920,
    // size 200 and scale 1, half is 860: exactly 860 still counts as left, and the extra 0.001
    // tips it to the right.
    if (offset + size / 2 > parentSize / 2) return std::max(design - (parentSize - offset) / s, half + 0.001f);
    return std::min(offset / s, half);
}

ScreenLayout::Anchored ScreenLayout::anchoredAt(const UiNode& n, float left, float top) const {
    Anchored a;
    const auto* r = n.object ? n.object->getComponent<engine::LayoutRect>() : nullptr;
    if (!r) return a;
    a = {r->x(), r->y()};
    const float s = n.scale > 0 ? n.scale : 1;
    if (n.depth == 0) return a;
    if (n.depth > 1) return {(left - n.parent.x) / s, -(top - n.parent.y) / s};
    // A rectangle as wide (or tall) as the design stretches: it has nowhere to go that way.
    if (r->width() < n.designW - 0.5f) a.x = fromEdge(left, n.rect.w, n.parent.x, n.parent.w, n.designW, s);
    if (r->height() < n.designH - 0.5f) a.y = -fromEdge(top, n.rect.h, n.parent.y, n.parent.h, n.designH, s);
    return a;
}

bool ScreenLayout::pressButtonFor(std::string_view operation) const {
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        engine::Button* b = it->button;
        if (!b || !b->interactable()) continue;
        const bool calls = std::any_of(b->onClick().begin(), b->onClick().end(),
                                       [&](const engine::Binding& bind) { return bind.operation == operation; });
        if (!calls) continue;
        // An image inside the button still resolves to it through the climb in hit(). When
        // something else answers, the search goes on to lower buttons with the same operation.
        if (hit(it->rect.centerX(), it->rect.centerY()).button != b) continue;  // under a panel
        return b->click();
    }
    return false;
}

}  // namespace platform
