/*
 * Keeps the tree of objects: works out world poses from local ones, switches objects and
 * components on and off, and moves objects between parents. World position, rotation and scale are
 * not stored; each request climbs the chain of parents. An object is active only if it is switched
 * on itself and its parent, or for a root its scene, is active. A change travels down the tree and
 * calls the components' handlers on the way. Handlers may switch, add or destroy things, so they
 * run inside a World::HookScope and the flags are checked again after them.
 */
#include "engine/scene/object.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/core/log.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/world.hpp"

namespace engine {

// ---- Transform ----

Transform* Transform::parent() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

Vec3 Transform::position() const {
    const Transform* p = parent();
    if (!p) return localPosition_;
    // The parent's transformPoint asks for its own position in turn, up to the root. Under an
    // unrotated parent at (10, 0, 0) with scale 2, local (1, 0, 0) gives (12, 0, 0).
    return p->transformPoint(localPosition_);
}

void Transform::setPosition(Vec3 world) {
    const Transform* p = parent();
    localPosition_ = p ? p->inverseTransformPoint(world) : world;
}

Quat Transform::rotation() const {
    const Transform* p = parent();
    // Normalizing keeps rounding errors from building up over a long chain of products.
    return p ? (p->rotation() * localRotation_).normalized() : localRotation_;
}

void Transform::setRotation(Quat q) {
    const Transform* p = parent();
    // The conjugate of a unit quaternion is its inverse, so the parent's rotation times this local
    // one gives `q` again.
    localRotation_ = p ? (p->rotation().conjugate() * q).normalized() : q.normalized();
}

Vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    // Scales multiply axis by axis without regard to rotation, so under a turned parent with
    // uneven scale the result is only an approximation.
    return p ? scale(p->lossyScale(), localScale_) : localScale_;
}

Vec3 Transform::transformPoint(Vec3 local) const {
    return position() + rotation() * scale(lossyScale(), local);
}

// Undoes transformPoint in reverse order: first the offset, then the rotation, then the scale.
Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    Vec3 d = rotation().conjugate() * (world - position());
    Vec3 s = lossyScale();
    // An axis scaled to 0 cannot be undone; using 0 keeps the result finite, and that coordinate
    // comes out as 0.
    auto inv = [](float v) { return v == 0 ? 0.0f : 1.0f / v; };
    return {d.x * inv(s.x), d.y * inv(s.y), d.z * inv(s.z)};
}

// ---- Component ----

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

const TypeInfo& Component::typeInfo() const {
    // The lookup uses the object's run-time type, so each concrete component class needs its own
    // registration.
    const TypeInfo* info = TypeRegistry::instance().find(std::type_index(typeid(*this)));
    if (!info) throw std::logic_error(std::string("component type is not registered: ") + typeid(*this).name());
    return *info;
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // With no owner, or under an inactive one, only the flag changes; propagateActive reads it
    // when the object becomes active.
    if (!owner_ || !owner_->activeInHierarchy()) return;
    World::HookScope hooks(world());
    if (enabled) {
        if (!live_) {
            // Set before onEnable runs, so a handler that disables the component again reaches the
            // else branch and gets its onDisable.
            live_ = true;
            world().componentBecameLive(*this);
            onEnable();
        }
    } else if (live_) {
        live_ = false;
        world().componentStoppedLive(*this);
        onDisable();
        stopAllRoutines();
    }
    hooks.close();  // last: may free this component
}

// Returns 0 when the component is not live; stopRoutine ignores that value, so callers may pass it
// on unchecked.
RoutineId Component::startRoutine(Routine routine) {
    if (!live_) {
        // Like switching off, a component that is not acting cannot run routines.
        log::warning("routine not started: " + owner_->path() + " is not active");
        return 0;
    }
    return world().scheduler().start(std::move(routine), this, world().time().frameCount);
}

void Component::stopRoutine(RoutineId id) {
    if (id) world().scheduler().stop(id);
}

void Component::stopAllRoutines() { world().scheduler().stopAll(this); }

void Component::invoke(std::string_view operation, float delay) {
    world().invokeLater(*this, std::string(operation), delay);
}

void Component::cancelInvokes() { world().cancelInvokes(*this); }

// ---- GameObject ----

GameObject::GameObject(World& world, Scene* scene, std::string name)
    : world_(&world), scene_(scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    // Children first, then components, so no component outlives an object it may point at.
    children_.clear();
    for (auto& c : components_) c->markDead();
    components_.clear();
}

// Only the template library: a scene being built or unloaded is not live either, yet its
// objects are ordinary ones.
bool GameObject::isTemplate() const { return scene_ == &world_->templates(); }

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // A root has no parent to ask, so its scene being live takes that place.
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : (scene_ && scene_->live());
    propagateActive(parentActive);
}

void GameObject::propagateActive(bool parentActive) {
    bool now = parentActive && activeSelf_ && !destroying_;
    // The walk ends where nothing changes: below a child that is itself switched off, the whole
    // subtree stays as it is.
    if (now == activeInHierarchy_) return;
    World::HookScope hooks(*world_);
    // Updated before the handlers run, so they see the new state and a nested setActive compares
    // against it.
    activeInHierarchy_ = now;
    // Handlers may add components or children; walk over copies.
    std::vector<Component*> comps;
    comps.reserve(components_.size());
    for (auto& c : components_) comps.push_back(c.get());
    for (Component* c : comps) {
        if (now) {
            if (!activeInHierarchy_) break;  // an earlier handler switched the object off again
            if (!c->created_) {
                // onCreate runs once, when the object first becomes active, and even for a
                // component that is disabled.
                c->created_ = true;
                c->onCreate();
            }
            // Checked after onCreate, which may have disabled the component, switched the object
            // off or begun its destruction. The live_ test prevents a second onEnable if the
            // handler already brought it live.
            if (c->enabled_ && activeInHierarchy_ && !c->live_ && !destroying_) {
                c->live_ = true;
                world_->componentBecameLive(*c);
                c->onEnable();
            }
        } else if (c->live_) {
            c->live_ = false;
            world_->componentStoppedLive(*c);
            c->onDisable();
            c->stopAllRoutines();
        }
    }
    std::vector<GameObject*> kids;
    kids.reserve(children_.size());
    for (auto& ch : children_) kids.push_back(ch.get());
    // Passes the current flag rather than `now`: if a handler switched this object off meanwhile,
    // the children must not be switched on.
    for (GameObject* ch : kids) ch->propagateActive(activeInHierarchy_);
    hooks.close();  // last: may free this object
}

Component& GameObject::addComponent(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = this;
    components_.push_back(std::move(component));
    // On an inactive object the component is just stored, and propagateActive creates it later.
    // Here created_ is set before onCreate, so switching the object off and on inside that handler
    // cannot create it twice.
    if (activeInHierarchy_) {
        World::HookScope hooks(*world_);
        c.created_ = true;
        c.onCreate();
        if (c.enabled_ && activeInHierarchy_ && !c.live_ && !destroying_) {
            c.live_ = true;
            world_->componentBecameLive(c);
            c.onEnable();
        }
        hooks.close();  // may free this object when its component destroyed it
    }
    return c;
}

Component* GameObject::getComponent(std::string_view typeName) const {
    // Compares the exact registered name, so a base type's name does not match; of several equal
    // components the first added wins.
    for (auto& c : components_) {
        const TypeInfo* info = TypeRegistry::instance().find(std::type_index(typeid(*c)));
        if (info && info->name == typeName) return c.get();
    }
    return nullptr;
}

int GameObject::sendMessage(std::string_view operation, const Arg& arg) {
    int called = 0;
    std::vector<Ref<Component>> comps;
    // An operation may destroy components that come later in the list; their Ref then gives null
    // and they are skipped.
    for (auto& c : components_) comps.emplace_back(c.get());
    for (auto& ref : comps) {
        Component* c = ref.get();
        if (!c) continue;
        const OperationInfo* op = c->typeInfo().operation(operation);
        if (!op) continue;
        if (callOperation(*c, operation, arg)) ++called;
    }
    return called;
}

void GameObject::setParent(GameObject* parent, bool keepWorldPose) {
    if (parent == parent_) return;
    // Climbs from the new parent to its root; meeting this object on the way would close a cycle.
    // A null parent skips the loop and makes the object a root.
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) throw std::logic_error("cannot parent " + path() + " under its own child");
    // The world pose has to be read before the links change, because it is computed through the
    // old parent.
    Vec3 pos = transform_.position();
    Quat rot = transform_.rotation();
    Vec3 lossy = transform_.lossyScale();

    // Holds ownership between the two lists, so erasing the emptied slot does not destroy the
    // object.
    std::unique_ptr<GameObject> self;
    auto& from = parent_ ? parent_->children_ : scene_->roots_;
    for (auto it = from.begin(); it != from.end(); ++it) {
        if (it->get() == this) {
            self = std::move(*it);
            from.erase(it);
            break;
        }
    }
    if (!self) throw std::logic_error("object not found under its parent: " + path());
    parent_ = parent;
    if (parent) {
        // Children live in the parent's scene.
        if (parent->scene_ != scene_) {
            // Every object stores its own scene, so all descendants must be updated along with
            // this one.
            std::vector<GameObject*> stack{this};
            while (!stack.empty()) {
                GameObject* o = stack.back();
                stack.pop_back();
                o->scene_ = parent->scene_;
                for (auto& ch : o->children_) stack.push_back(ch.get());
            }
        }
        parent->children_.push_back(std::move(self));
    } else {
        scene_->roots_.push_back(std::move(self));
    }
    if (keepWorldPose) {
        transform_.setPosition(pos);
        transform_.setRotation(rot);
        Vec3 ps = parent ? parent->transform_.lossyScale() : Vec3::one();
        // Divides out the new parent's scale: world scale 6 under a parent of 2 gives local 3.
        // Where the parent's scale is 0 the world value is used as it is.
        auto div = [](float a, float b) { return b == 0 ? a : a / b; };
        transform_.setLocalScale({div(lossy.x, ps.x), div(lossy.y, ps.y), div(lossy.z, ps.z)});
    }
    // The move can change whether the object acts, for example from an active parent to an
    // inactive one.
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : (scene_ && scene_->live());
    propagateActive(parentActive);
}

GameObject& GameObject::createChild(std::string name) { return world_->createObject(std::move(name), this); }

// Goes down one direct child per part, so "Canvas/BtnDash" looks for Canvas here and BtnDash below
// it. Among children of the same name the first wins, inactive ones are found too, and a missing
// part gives null. Empty parts and "." stay in place, so "a//b" equals "a/b".
GameObject* GameObject::find(std::string_view path) {
    GameObject* cur = this;
    while (!path.empty() && cur) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        GameObject* next = nullptr;
        for (auto& ch : cur->children_)
            if (ch->name_ == part) {
                next = ch.get();
                break;
            }
        cur = next;
    }
    return cur;
}

// Starts with the root's own name, whereas find expects a path that begins below the object it is
// called on.
std::string GameObject::path() const {
    std::string p = name_;
    for (const GameObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
    return p;
}

}  // namespace engine
