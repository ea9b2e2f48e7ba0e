/*
 * Turns transforms into collision shapes, keeps the registers of bodies and colliders, answers
 * sphere and ray queries, and hands trigger exits and enters to components. Components register
 * themselves when switched on and leave a null hole in the lists when switched off, so every loop
 * over those lists has to skip nulls. A collider keeps its pointer to the world while it is
 * registered or still counted in a trigger pair, because the exits it owes are settled through
 * that pointer. Handlers run in the middle of a delivery and may free or switch off objects, hence
 * the weak references and repeated checks around each call. The last part converts constraint
 * flags to and from JSON and registers the components' fields.
 */
#include "engine/physics/physics.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "internal/physics_state.hpp"

namespace engine {

using physics_detail::PairRecord;

// ---- shapes ----

namespace physics_detail {

// A root's local values are already its world values, so the combined getters are needed only
// under a parent.
Pose worldPose(const GameObject& o) {
    const Transform& t = o.transform();
    if (!o.parent()) return {t.localPosition(), t.localRotation(), t.localScale()};
    return {t.position(), t.rotation(), t.lossyScale()};
}

// Sizes use the absolute scale, but the centre offset uses the signed one: a mirrored object keeps
// its shape's size while the offset flips to the other side. With scale (-2, 1, 1) and center (1,
// 0, 0), the shape sits 2 units towards negative local X.
geometry::Shape shapeOf(const Collider& c, const Pose& pose) {
    const Vec3 s{std::fabs(pose.scale.x), std::fabs(pose.scale.y), std::fabs(pose.scale.z)};
    const Vec3 center = c.center == Vec3::zero() ? pose.position : pose.position + pose.rotation * scale(pose.scale, c.center);
    switch (c.shapeKind()) {
        case ShapeKind::Box: {
            const Vec3 size = static_cast<const BoxCollider&>(c).size;
            geometry::Box b;
            b.center = center;
            // An unrotated box keeps the axes a default Box comes with, which saves three
            // rotations.
            if (!(pose.rotation == Quat::identity())) {
                b.axis[0] = pose.rotation * Vec3::right();
                b.axis[1] = pose.rotation * Vec3::up();
                b.axis[2] = pose.rotation * Vec3::forward();
            }
            b.half = {std::fabs(size.x) * s.x * 0.5f, std::fabs(size.y) * s.y * 0.5f, std::fabs(size.z) * s.z * 0.5f};
            return geometry::Shape::ofBox(b);
        }
        case ShapeKind::Sphere: {
            float r = std::fabs(static_cast<const SphereCollider&>(c).radius) * std::max({s.x, s.y, s.z});
            return geometry::Shape::ofRounded({center, center, r});
        }
        case ShapeKind::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            float r = std::fabs(cap.radius) * std::max(s.x, s.z);
            // The core is the segment between the cap centres, so the radius comes off half the
            // height. Radius 0.5 and height 2 give 1 - 0.5 = 0.5 each way; height 0.8 gives 0.4 -
            // 0.5, clamped to 0, and both ends fall together as a sphere.
            float halfCore = std::max(0.0f, std::fabs(cap.height) * s.y * 0.5f - r);
            const Vec3 up = pose.rotation == Quat::identity() ? Vec3::up() : pose.rotation * Vec3::up();
            const Vec3 axis = up * halfCore;
            return geometry::Shape::ofRounded({center - axis, center + axis, r});
        }
    }
    return {};
}

// Must enclose whatever shapeOf builds for the same pose, since queries discard a collider on this
// sphere alone. Change the size rules in both together.
Reach reachOf(const Collider& c, const Pose& pose) {
    const float sx = std::fabs(pose.scale.x), sy = std::fabs(pose.scale.y), sz = std::fabs(pose.scale.z);
    const Vec3 center = c.center == Vec3::zero() ? pose.position : pose.position + pose.rotation * scale(pose.scale, c.center);
    switch (c.shapeKind()) {
        case ShapeKind::Box: {
            const Vec3 size = static_cast<const BoxCollider&>(c).size;
            // Half the diagonal reaches the corners in any rotation: a unit cube gives about
            // 0.866. Squaring inside the length makes the sign of a size irrelevant.
            return {center, 0.5f * Vec3{size.x * sx, size.y * sy, size.z * sz}.length()};
        }
        case ShapeKind::Sphere:
            return {center, std::fabs(static_cast<const SphereCollider&>(c).radius) * std::max({sx, sy, sz})};
        case ShapeKind::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            // Equals half the core plus the radius: the half height, or the radius when the
            // capsule is too short to have a core.
            return {center, std::max(std::fabs(cap.height) * sy * 0.5f, std::fabs(cap.radius) * std::max(sx, sz))};
        }
    }
    return {center, 0};
}

}  // namespace physics_detail

// ---- Rigidbody ----

void Rigidbody::onEnable() { world().system<PhysicsWorld>().add(*this); }

// The world pointer doubles as the registered flag. Clearing the requested pose keeps an old
// request from moving the body after it is switched on again.
void Rigidbody::onDisable() {
    if (physics_) physics_->remove(*this);
    pendingPosition_.reset();
    pendingRotation_.reset();
}

Rigidbody::~Rigidbody() {
    if (physics_) physics_->remove(*this);
}

// ---- Collider ----

Rigidbody* Collider::attachedRigidbody() const {
    // Starts at the collider's own object, so a body there wins over one on a parent. A disabled
    // body is passed over and the search goes on upwards.
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        for (auto& comp : o->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->enabled()) return rb;
    return nullptr;
}

WorldShape Collider::worldShape() const {
    const physics_detail::Pose pose = physics_detail::worldPose(gameObject());
    const geometry::Shape g = physics_detail::shapeOf(*this, pose);
    WorldShape w;
    w.kind = kind_;
    w.rotation = pose.rotation;
    if (g.kind == geometry::Shape::Kind::Box) {
        w.center = g.box.center;
        w.halfExtents = g.box.half;
    } else {
        w.center = (g.rounded.a + g.rounded.b) * 0.5f;
        w.radius = g.rounded.radius;
        w.pointA = g.rounded.a;
        w.pointB = g.rounded.b;
    }
    return w;
}

Bounds Collider::bounds() const {
    geometry::Aabb b = geometry::bounds(physics_detail::shapeOf(*this));
    return {b.min, b.max};
}

void Collider::onEnable() { world().system<PhysicsWorld>().add(*this); }

// A set world pointer alone doesn't prove registration, as it outlasts it while pairs remain; the
// serial does.
void Collider::onDisable() {
    if (physics_ && serial_) physics_->remove(*this);
}

void Collider::onDestroy() {
    if (physics_) physics_->purge(*this, true);
}

// Removal comes first, so that purge finds the serial at 0 and releasing the last pair also clears
// the world pointer. The pointer is tested again because remove may already have cleared it.
// Nobody is notified from here, as the derived part of the collider is already destroyed.
Collider::~Collider() {
    if (physics_ && serial_) physics_->remove(*this);
    if (physics_) physics_->purge(*this, false);
}

// ---- PhysicsWorld: settings and registrations ----

PhysicsWorld::PhysicsWorld(World& world) : world_(world), s_(std::make_unique<State>()) {}

PhysicsWorld::~PhysicsWorld() {
    // Only reached once the world's objects are gone; anything left must not call back.
    for (Collider* c : s_->colliders) {
        if (!c) continue;
        c->physics_ = nullptr;
        c->serial_ = 0;
    }
    // Switched-off colliders are no longer in the list above, but pairs and undelivered events can
    // still name them. Events marked done are skipped because purge marks them so for a collider
    // about to be freed.
    for (auto& p : s_->pairs) p.a->physics_ = p.b->physics_ = nullptr;
    for (auto& e : s_->events)
        if (!e.done) e.pair.a->physics_ = e.pair.b->physics_ = nullptr;
    for (Rigidbody* b : s_->bodies)
        if (b) b->physics_ = nullptr;
}

Vec3 PhysicsWorld::gravity() const { return s_->gravity; }
void PhysicsWorld::setGravity(Vec3 g) { s_->gravity = g; }
BroadPhase PhysicsWorld::broadPhase() const { return s_->broadPhase; }
void PhysicsWorld::setBroadPhase(BroadPhase phase) { s_->broadPhase = phase; }

// Each registration takes a fresh serial and a place at the end, even for a collider that was here
// before. Pairs are keyed by serial, so switching off and on between two steps makes a different
// pair: the old one exits and the new one enters.
void PhysicsWorld::add(Collider& c) {
    if (c.serial_) return;
    c.physics_ = this;
    c.serial_ = s_->nextSerial++;
    c.slot_ = static_cast<std::uint32_t>(s_->colliders.size());
    s_->colliders.push_back(&c);
}

// Leaves a hole instead of erasing, which keeps the slots of the other colliders valid and lets a
// loop in progress carry on. The world pointer stays while pairs are counted; release clears it
// with the last one.
void PhysicsWorld::remove(Collider& c) {
    if (!c.serial_) return;
    s_->colliders[c.slot_] = nullptr;
    ++s_->colliderHoles;
    c.serial_ = 0;
    if (c.pairs_ == 0) c.physics_ = nullptr;
}

void PhysicsWorld::add(Rigidbody& b) {
    if (b.physics_) return;
    b.physics_ = this;
    b.slot_ = static_cast<std::uint32_t>(s_->bodies.size());
    s_->bodies.push_back(&b);
}

// The same hole scheme as for colliders, but no pair ever counts a body, so its pointer is cleared
// at once.
void PhysicsWorld::remove(Rigidbody& b) {
    if (b.physics_ != this) return;
    s_->bodies[b.slot_] = nullptr;
    ++s_->bodyHoles;
    b.physics_ = nullptr;
}

std::vector<Collider*> PhysicsWorld::colliders() const {
    std::vector<Collider*> out;
    for (Collider* c : s_->colliders)
        if (c) out.push_back(c);
    return out;
}

std::vector<Rigidbody*> PhysicsWorld::bodies() const {
    std::vector<Rigidbody*> out;
    for (Rigidbody* b : s_->bodies)
        if (b) out.push_back(b);
    return out;
}

// ---- trigger bookkeeping ----

void PhysicsWorld::release(Collider& c) {
    // Once no pair names it and it is switched off, the collider owes this world nothing.
    if (--c.pairs_ == 0 && c.serial_ == 0) c.physics_ = nullptr;
}

// Works on a copy, since the erase shifts other records into this index. Erasing in place also
// keeps the list sorted, which swapping with the last record would not.
void PhysicsWorld::dropPair(std::size_t index) {
    PairRecord p = s_->pairs[index];
    s_->pairs.erase(s_->pairs.begin() + static_cast<std::ptrdiff_t>(index));
    release(*p.a);
    release(*p.b);
}

// Settles everything that names the collider: first the events still waiting in a delivery under
// way, then the standing pairs. Counts are given back even when nobody is notified. Handlers run
// only after both lists are done with, so they can change them freely.
void PhysicsWorld::purge(Collider& c, bool notify) {
    std::vector<PairRecord> owed;
    if (s_->dispatching) {
        // Starts after the cursor because the event at the cursor is the one being delivered now.
        for (std::size_t k = s_->cursor + 1; k < s_->events.size(); ++k) {
            auto& e = s_->events[k];
            if (e.done || !e.pair.involves(&c)) continue;
            e.done = true;
            // An enter not yet delivered was never heard by anyone, so it is withdrawn without
            // owing an exit.
            if (e.enter) {
                forgetPair(e.pair);
            } else {
                // A waiting exit still holds a count on both colliders, which is returned here
                // because the event will no longer be delivered by the dispatch.
                owed.push_back(e.pair);
                release(*e.pair.a);
                release(*e.pair.b);
            }
        }
    }
    // Runs backwards because dropPair erases at i: only records already examined move.
    for (std::size_t i = s_->pairs.size(); i-- > 0;) {
        if (!s_->pairs[i].involves(&c)) continue;
        owed.push_back(s_->pairs[i]);
        dropPair(i);
    }
    if (!notify) return;
    // The records come from two lists, one of them walked backwards; sorting by serials restores
    // registration order for the exits.
    std::sort(owed.begin(), owed.end());
    // A handler may free the other side of a later pair; hold on weakly.
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> refs;
    refs.reserve(owed.size());
    for (auto& p : owed) refs.emplace_back(p.a, p.b);
    for (auto& [a, b] : refs)
        if (a && b) deliver(*a, *b, false);
}

namespace {

// Tells every live component of `object` about `other`, as long as both still exist.
void notifyObject(GameObject& object, Collider& other, const Ref<Collider>& otherRef, bool enter) {
    // A handler may destroy either side or add components, so both references, the state of the
    // object and the component list are looked up again before every call. An index survives a
    // reallocation of that list where an iterator would not.
    Ref<GameObject> objectRef(&object);
    for (std::size_t i = 0;; ++i) {
        if (!objectRef || !otherRef || physics_detail::goingAway(object)) return;
        const auto& comps = object.components();
        if (i >= comps.size()) return;
        Component* c = comps[i].get();
        if (!c->isActiveAndEnabled()) continue;
        if (enter) c->onTriggerEnter(other);
        else c->onTriggerExit(other);
    }
}

}  // namespace

void PhysicsWorld::deliver(Collider& a, Collider& b, bool enter) {
    Ref<Collider> aRef(&a), bRef(&b);
    notifyObject(a.gameObject(), b, bRef, enter);
    // If the first object's handlers freed either collider, the second object hears nothing: there
    // would be no valid collider to pass or to take the object from.
    if (!aRef || !bRef) return;
    notifyObject(b.gameObject(), a, aRef, enter);
}

// ---- queries ----

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 center, float radius, std::uint32_t layerMask,
                                                   QueryTriggers triggers) const {
    std::vector<Collider*> out;
    overlapSphere(center, radius, out, layerMask, triggers);
    return out;
}

namespace {

// Cheap tests come first; goingAway climbs the whole chain of parents and is left for colliders
// that passed the others.
bool queryable(const Collider& c, std::uint32_t layerMask, QueryTriggers triggers) {
    if (!(layerBit(c.gameObject().layer()) & layerMask)) return false;
    if (triggers == QueryTriggers::Ignore && c.isTrigger) return false;
    return !physics_detail::goingAway(c.gameObject());
}

}  // namespace

std::size_t PhysicsWorld::overlapSphere(Vec3 center, float radius, std::vector<Collider*>& results,
                                        std::uint32_t layerMask, QueryTriggers triggers) const {
    results.clear();
    const geometry::Shape probe = geometry::Shape::ofRounded({center, center, std::fabs(radius)});
    // A NaN or infinite centre or radius finds nothing.
    if (!physics_detail::finite(geometry::bounds(probe))) return 0;
    const float reach = std::fabs(radius);
    const std::size_t n = s_->colliders.size();  // a handler may register more meanwhile
    for (std::size_t i = 0; i < n; ++i) {
        physics_detail::prefetchAhead(s_->colliders, i);
        Collider* c = s_->colliders[i];
        if (!c || !queryable(*c, layerMask, triggers)) continue;
        const physics_detail::Pose pose = physics_detail::worldPose(c->gameObject());
        const physics_detail::Reach r = physics_detail::reachOf(*c, pose);
        // Compares squared distances to avoid a root. With a query radius of 1 and a reach of 0.5,
        // centres 1.5 or more apart (2.25 squared) are skipped, so spheres that merely touch don't
        // count; nearer ones still need the exact overlap test.
        const float near = reach + r.radius;
        if ((r.center - center).sqrLength() >= near * near) continue;
        if (geometry::overlap(probe, physics_detail::shapeOf(*c, pose))) results.push_back(c);
    }
    return results.size();
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                std::uint32_t layerMask, QueryTriggers triggers) const {
    const Vec3 dir = direction.normalized();
    // The negated comparison also turns away a NaN distance, which a plain test for less than 0
    // would let through.
    if (dir.sqrLength() == 0 || !(maxDistance >= 0)) return std::nullopt;
    std::optional<RaycastHit> best;
    // Shrinks to the nearest hit so far, so later colliders are tested against an ever shorter
    // ray.
    float reach = maxDistance;
    for (std::size_t i = 0; i < s_->colliders.size(); ++i) {
        physics_detail::prefetchAhead(s_->colliders, i);
        Collider* c = s_->colliders[i];
        if (!c || !queryable(*c, layerMask, triggers)) continue;
        const physics_detail::Pose pose = physics_detail::worldPose(c->gameObject());
        const physics_detail::Reach r = physics_detail::reachOf(*c, pose);
        // Skip shapes whose surrounding sphere the ray, as far as it still reaches, misses.
        const float along = std::clamp(dot(r.center - origin, dir), 0.0f, reach);
        // Measures from the ray's closest point to the centre. With a reach of 4 and a sphere of
        // radius 0.5 centred 10 ahead, that point is 4 along and 6 short, and 36 > 0.25 skips it.
        if ((origin + dir * along - r.center).sqrLength() > r.radius * r.radius) continue;
        float d;
        Vec3 n;
        if (!geometry::raycast(physics_detail::shapeOf(*c, pose), origin, dir, reach, d, n)) continue;
        // On a tie the hit already held stays, and as the loop follows registration order, that is
        // the earlier collider.
        if (best && d >= best->distance) continue;
        best = RaycastHit{c, origin + dir * d, n, d};
        reach = d;
    }
    return best;
}

// ---- data files ----

namespace {

// One name as spelled in data files, with the flag or group of flags it stands for.
struct ConstraintName {
    const char* name;
    RigidbodyConstraints flags;
};
// Groups first, so that writing uses the shortest form.
constexpr ConstraintName kConstraintNames[] = {
    {"FreezeAll", RigidbodyConstraints::FreezeAll},
    {"FreezePosition", RigidbodyConstraints::FreezePosition},
    {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
    {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
    {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
    {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
    {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
    {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
};

// Lists the known names for the error message on an unknown one.
std::string constraintNameList() {
    std::string s;
    for (auto& n : kConstraintNames) s += (s.empty() ? "" : ", ") + std::string(n.name);
    return s;
}

}  // namespace

// Flags are gathered in a local and assigned only after every element has passed, so a throw
// leaves the caller's value as it was. An empty array gives None, and repeated or overlapping
// names do no harm since they are combined with OR.
void FieldTraits<RigidbodyConstraints>::read(const json::Value& v, RigidbodyConstraints& out, LoadContext&) {
    if (!v.isArray())
        throw FieldError(std::string("expected an array of constraint names, found ") + json::typeName(v.type()));
    RigidbodyConstraints result = RigidbodyConstraints::None;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const json::Value& e = v.asArray()[i];
        if (!e.isString())
            throw FieldError("element " + std::to_string(i) + ": expected a constraint name, found " +
                             json::typeName(e.type()));
        const ConstraintName* found = nullptr;
        for (auto& n : kConstraintNames)
            if (e.asString() == n.name) found = &n;
        if (!found)
            throw FieldError("element " + std::to_string(i) + ": unknown constraint \"" + e.asString() +
                             "\" (known: " + constraintNameList() + ")");
        result = result | found->flags;
    }
    out = result;
}

// Takes each name whose flags are all still left, then strikes those flags out so that no smaller
// name repeats them. FreezePosition with FreezeRotationY is 7 | 16 = 23: FreezeAll needs 63 and
// fails, FreezePosition takes 7, and the remaining 16 is written as FreezeRotationY. None becomes
// an empty array, which reads back as None.
json::Value FieldTraits<RigidbodyConstraints>::write(RigidbodyConstraints c) {
    json::Value a = json::Value::array();
    RigidbodyConstraints left = c;
    for (auto& n : kConstraintNames) {
        if (hasConstraint(left, n.flags) && n.flags != RigidbodyConstraints::None) {
            a.push_back(n.name);
            left = static_cast<RigidbodyConstraints>(static_cast<std::uint8_t>(left) &
                                                     ~static_cast<std::uint8_t>(n.flags));
        }
    }
    return a;
}

}  // namespace engine

// ---- registration ----

namespace {

// A template because each collider type has its own builder type, while the fields themselves
// belong to the shared base.
template <class T>
void describeCollider(engine::TypeBuilder<T>& t) {
    t.field("isTrigger", &engine::Collider::isTrigger);
    t.field("center", &engine::Collider::center);
    t.field("friction", &engine::Collider::friction);
}

}  // namespace

// Only settings are listed; the requested pose and the registration slot are run-time state and
// stay out.
GF_REGISTER_COMPONENT(engine::Rigidbody, "Rigidbody") {
    t.field("velocity", &engine::Rigidbody::velocity);
    t.field("useGravity", &engine::Rigidbody::useGravity);
    t.field("isKinematic", &engine::Rigidbody::isKinematic);
    t.field("drag", &engine::Rigidbody::drag);
    t.field("constraints", &engine::Rigidbody::constraints);
}

GF_REGISTER_COMPONENT(engine::BoxCollider, "BoxCollider") {
    describeCollider(t);
    t.field("size", &engine::BoxCollider::size);
}

GF_REGISTER_COMPONENT(engine::SphereCollider, "SphereCollider") {
    describeCollider(t);
    t.field("radius", &engine::SphereCollider::radius);
}

// Radius and height are stored as set, even when the height is less than the diameter; shapeOf
// does the clamping each time it builds the shape.
GF_REGISTER_COMPONENT(engine::CapsuleCollider, "CapsuleCollider") {
    describeCollider(t);
    t.field("radius", &engine::CapsuleCollider::radius);
    t.field("height", &engine::CapsuleCollider::height);
}
