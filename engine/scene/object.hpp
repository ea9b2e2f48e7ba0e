#pragma once
// Scene objects, their transforms and the components attached to them.
//
// Lifecycle of a component, in order: onCreate (once, the first time its object is
// active), onEnable (each time it becomes active and enabled), onStart (at the beginning
// of the first frame after that), then onUpdate every frame and onFixedUpdate every
// physics step, onDisable (each time it stops being active and enabled), onDestroy (once,
// when its object is destroyed, only if onCreate ran).
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/scene/arg.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"

namespace engine {

class World;
class Scene;
class GameObject;
class Collider;
struct TypeInfo;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q) { localRotation_ = q.normalized(); }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 e) { localRotation_ = Quat::euler(e); }

    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 e) { setRotation(Quat::euler(e)); }
    Vec3 lossyScale() const;
    void setPositionAndRotation(Vec3 p, Quat q) { setPosition(p); setRotation(q); }

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    Vec3 right() const { return rotation() * Vec3::right(); }

    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    void translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }

    Transform* parent() const;
    GameObject& gameObject() const { return owner_; }

private:
    GameObject& owner_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::one();
};

class Component : public Referenceable {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;
    template <class T>
    T* getComponent() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const { return live_; }

    // The reflected type; every component type is registered (see reflection.hpp).
    const TypeInfo& typeInfo() const;

    // Lifecycle hooks. Called by the engine only.
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onUpdate() {}
    virtual void onFixedUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // Physics notifications: another collider entered or left a trigger volume that
    // this object (or the other one) carries.
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerExit(Collider&) {}

    // Timed routines end when this component is disabled, its object is switched off
    // or destroyed.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();
    // Calls a reflected operation of this component by name after `delay` seconds of game
    // time. Delayed calls survive switching off; they are dropped when the component dies.
    void invoke(std::string_view operation, float delay);
    void cancelInvokes();

private:
    friend class GameObject;
    friend class World;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool live_ = false;
    bool dying_ = false;  // its object is being destroyed: skipped from now on
    int slot_ = -1;  // index in the world's update list while live
};

class GameObject final : public Referenceable {
public:
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    GameObject& child(std::size_t i) const { return *children_.at(i); }
    // Moves this object under another parent (nullptr: a root of its scene).
    void setParent(GameObject* parent, bool keepWorldPose = true);
    GameObject& createChild(std::string name);

    // A path of child names below this object, "Panel/Button". Empty gives this object.
    GameObject* find(std::string_view path);
    // Names from the scene root down to this object.
    std::string path() const;

    template <class T, class... Args>
    T& addComponent(Args&&... args);
    Component& addComponent(std::unique_ptr<Component> component);
    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    Component* getComponent(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the named reflected operation on every component that has it. Returns how
    // many were called.
    int sendMessage(std::string_view operation, const Arg& arg = {});

    World& world() const { return *world_; }
    Scene* scene() const { return scene_; }
    // Template objects are kept for copying; they never act.
    bool isTemplate() const;
    bool destroying() const { return destroying_; }

private:
    friend class World;
    friend class Scene;
    GameObject(World& world, Scene* scene, std::string name);
    void propagateActive(bool parentActive);
    template <class T>
    void collect(std::vector<T*>& out, bool includeInactive) const;

    World* world_;
    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    GameObject* parent_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

// ---- templates ----

template <class T>
T* Component::getComponent() const {
    return owner_->getComponent<T>();
}

// Outside a frame, a component that destroys its own object in onCreate leaves the
// returned reference dangling: the object is gone when this returns.
template <class T, class... Args>
T& GameObject::addComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    addComponent(std::move(owned));
    return ref;
}

template <class T>
T* GameObject::getComponent() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
void GameObject::collect(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& ch : children_) ch->collect(out, includeInactive);
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    std::vector<T*> all;
    collect(all, includeInactive);
    return all.empty() ? nullptr : all.front();
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> all;
    collect(all, includeInactive);
    return all;
}

}  // namespace engine
