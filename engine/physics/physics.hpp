#pragma once
// Rigid bodies, colliders and the physics world.
//
// A scene object collides through its collider components (BoxCollider, SphereCollider,
// CapsuleCollider). A collider whose object, or one of whose parents, carries an enabled
// Rigidbody moves with that body; a collider with none is static: ground, walls, gates
// and trigger volumes placed by their transforms. Every physics step re-reads each
// collider's shape from its object's transform (position, rotation, scale), so anything
// that moves by its transform is where it was put.
//
// One physics step (PhysicsWorld::fixedStep, after every component's onFixedUpdate):
//   1. bodies move: a kinematic body goes where movePosition/moveRotation asked; any
//      other body takes gravity into its velocity, goes to its requested pose, then moves
//      by velocity * dt. Velocity, gravity and pushes leave frozen position axes alone; a
//      requested pose is taken as asked;
//   2. solid (non-trigger) colliders of moving bodies are pushed out of one another,
//      gently (each body takes a quarter of the overlap per step), then pushed fully out
//      of the solid colliders that have no body or a kinematic one, along the shortest
//      way out; the body loses the velocity that heads into the surface, and friction
//      takes some of the velocity along it;
//   3. trigger notifications (below).
// There is no spin: contacts never turn a body, so the rotation freezes of a body's
// constraints have nothing to stop and moveRotation always applies.
//
// Trigger notifications.
//   Two colliders form a pair when at least one is a trigger, at least one moves with a
//   Rigidbody (kinematic or not), and they do not move with the same body; two static
//   colliders never form one. A pair enters when, at the end of a step, its colliders
//   overlap and did not at the end of the previous step, and exits when they stop
//   overlapping. Each step delivers its exits first, then its enters, each in order of
//   collider registration (a collider registers when it is switched on). A notification
//   goes to every live component of both colliders' own objects (not to a body's object
//   when the collider sits on a child of it): onTriggerEnter(other) and
//   onTriggerExit(other), first on the earlier-registered collider's object.
//
// Switching off. No ghost hits and no missing leaves:
//   - A collider that is switched off (setEnabled(false), or its object or a parent of
//     it switched off) stops overlapping anything: each pair it was in exits at the next
//     step, and it never enters while off. The other side hears the exit; the components
//     of an object that is off hear nothing (a collider switched off alone leaves its
//     object's other components hearing the exit).
//   - Switched on again while overlapping, it enters afresh at the next step, even if it
//     was off for no step at all: off and on between two steps is an exit, then an enter.
//   - A destroyed object's colliders count as switched off from the moment destroy() is
//     called. If the object is removed before the next step (usually so: removal happens
//     at the end of the frame), each pair it was in exits as it is removed, before it is
//     freed, so the other side always hears the leave. Objects of a scene being unloaded
//     hear nothing; objects that survive the load hear the leaves.
//   - Handlers may switch objects off, destroy them or switch colliders on during the
//     delivery. An enter whose collider was switched off by an earlier handler of the
//     same step is dropped (the pair did not begin); exits are always delivered.
//
// Queries (overlapSphere, raycast) read colliders where their transforms are now, not
// where the last step saw them; they see enabled colliders of active objects that are
// not being destroyed. An object on a layer outside 0..31 is found by no mask.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/world.hpp"

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct PairRecord;
}

// ---- layers ----

constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
// The mask that selects one layer (0..31); other numbers select nothing.
constexpr std::uint32_t layerBit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }

// ---- bodies ----

enum class RigidbodyConstraints : std::uint8_t {
    None = 0,
    FreezePositionX = 1 << 0,
    FreezePositionY = 1 << 1,
    FreezePositionZ = 1 << 2,
    FreezeRotationX = 1 << 3,
    FreezeRotationY = 1 << 4,
    FreezeRotationZ = 1 << 5,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b));
}
// True when every flag of `flags` is set in `set`.
constexpr bool hasConstraint(RigidbodyConstraints set, RigidbodyConstraints flags) {
    return (set & flags) == flags;
}

// A body that the physics step moves. Its colliders are those on its object and its
// children (down to a child with a body of its own).
class Rigidbody final : public Component {
public:
    Vec3 velocity;             // world units per second
    bool useGravity = true;
    // Moved only by movePosition/moveRotation (or its transform); pushes bodies out of
    // its solid colliders and is never pushed itself.
    bool isKinematic = false;
    float drag = 0;            // velocity damping per second; 0 keeps velocity
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    // The pose the next physics step gives the body; the transform does not move before
    // that step. A body that is not kinematic then still moves by its velocity. The last
    // request before a step wins; switching the body off forgets it.
    void movePosition(Vec3 position) { pendingPosition_ = position; }
    void moveRotation(Quat rotation) { pendingRotation_ = rotation.normalized(); }
    Vec3 position() const { return transform().position(); }
    Quat rotation() const { return transform().rotation(); }

    void onEnable() override;
    void onDisable() override;
    ~Rigidbody() override;

private:
    friend class PhysicsWorld;
    std::optional<Vec3> pendingPosition_;
    std::optional<Quat> pendingRotation_;
    PhysicsWorld* physics_ = nullptr;  // while registered
    std::uint32_t slot_ = 0;
};

// ---- colliders ----

enum class ShapeKind : std::uint8_t { Box, Sphere, Capsule };

// A collider's shape in world space, as its transform puts it now.
struct WorldShape {
    ShapeKind kind = ShapeKind::Box;
    Vec3 center;
    Quat rotation;       // the object's rotation; a capsule lies along rotation * up
    Vec3 halfExtents;    // box: half its size along each of its own axes
    float radius = 0;    // sphere and capsule
    Vec3 pointA, pointB; // sphere and capsule: centres of the end caps (equal for a sphere)
};

struct Bounds {
    Vec3 min, max;
};

// Base of the collider components. Sizes are in the object's local space: a scaled object
// scales its colliders (spheres by the largest scale axis; capsules' radius by the larger
// of X and Z, their height by Y). Negative sizes count as positive.
class Collider : public Component {
public:
    bool isTrigger = false;  // reports overlaps and never pushes or is pushed
    Vec3 center;             // offset of the shape from the object's origin, local space
    float friction = 0.6f;   // 0 slides freely; a contact uses the mean of both colliders

    ShapeKind shapeKind() const { return kind_; }
    // Its object's layer.
    int layer() const { return gameObject().layer(); }
    // The nearest enabled Rigidbody on its object or a parent, or null for a static collider.
    Rigidbody* attachedRigidbody() const;
    WorldShape worldShape() const;
    Bounds bounds() const;

    void onEnable() final;
    void onDisable() final;
    void onDestroy() final;
    ~Collider() override;

protected:
    explicit Collider(ShapeKind kind) : kind_(kind) {}

private:
    friend class PhysicsWorld;
    ShapeKind kind_;
    PhysicsWorld* physics_ = nullptr;  // while registered or in a trigger pair
    std::uint64_t serial_ = 0;         // registration number while registered, else 0
    std::uint32_t slot_ = 0;
    std::uint32_t pairs_ = 0;          // trigger pairs it is in
};

class BoxCollider final : public Collider {
public:
    BoxCollider() : Collider(ShapeKind::Box) {}
    Vec3 size = Vec3::one();
};

class SphereCollider final : public Collider {
public:
    SphereCollider() : Collider(ShapeKind::Sphere) {}
    float radius = 0.5f;
};

// Upright along the object's local Y. Height is end to end, caps included; a capsule
// shorter than its diameter is a sphere.
class CapsuleCollider final : public Collider {
public:
    CapsuleCollider() : Collider(ShapeKind::Capsule) {}
    float radius = 0.5f;
    float height = 2.0f;
};

// ---- the world ----

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point;
    Vec3 normal;  // of the surface hit, facing the ray
    float distance = 0;
};

enum class QueryTriggers : std::uint8_t { Include, Ignore };

// How a step finds the colliders that may touch. The sweep is what games use; testing
// every pair is the plain reference it is measured and checked against.
enum class BroadPhase : std::uint8_t { Sweep, AllPairs };

class PhysicsWorld final : public System {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    World& world() const { return world_; }

    Vec3 gravity() const;  // (0, -9.81, 0) unless set
    void setGravity(Vec3 gravity);

    void fixedStep(float dt) override;

    BroadPhase broadPhase() const;
    void setBroadPhase(BroadPhase phase);

    // Colliders whose shape reaches into the sphere, triggers included unless told
    // otherwise, in order of registration (earliest switched on first).
    std::vector<Collider*> overlapSphere(Vec3 center, float radius, std::uint32_t layerMask = kAllLayers,
                                         QueryTriggers triggers = QueryTriggers::Include) const;
    // The same into a caller's vector (cleared first), for queries made every frame.
    std::size_t overlapSphere(Vec3 center, float radius, std::vector<Collider*>& results,
                              std::uint32_t layerMask = kAllLayers,
                              QueryTriggers triggers = QueryTriggers::Include) const;
    // The nearest surface along the ray (direction need not be unit length); a collider
    // the ray starts inside is not hit. Equal distances go to the earlier registered.
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction,
                                      float maxDistance = std::numeric_limits<float>::infinity(),
                                      std::uint32_t layerMask = kAllLayers,
                                      QueryTriggers triggers = QueryTriggers::Include) const;

    // What the world simulates, in registration order (for renderers and debugging).
    std::vector<Collider*> colliders() const;
    std::vector<Rigidbody*> bodies() const;

private:
    struct State;  // the step's working data, in internal/physics_state.hpp, private to the library
    friend class Collider;
    friend class Rigidbody;
    void add(Collider& c);
    void remove(Collider& c);
    // The collider is about to be freed: deliver (or, when `notify` is false, drop) the
    // exits it still owes.
    void purge(Collider& c, bool notify);
    void add(Rigidbody& b);
    void remove(Rigidbody& b);

    void integrate(float dt);
    void buildShapes();
    void findCandidates();
    void resolveContacts();
    void updateTriggers();
    void dispatch();
    void dropPair(std::size_t index);
    void forgetPair(const physics_detail::PairRecord& pair);
    static void release(Collider& c);
    void deliver(Collider& a, Collider& b, bool enter);

    World& world_;
    std::unique_ptr<State> s_;
};

// Constraints in data files: an array of flag names, e.g. ["FreezeRotation", "FreezePositionY"].
template <>
struct FieldTraits<RigidbodyConstraints> : PlainFieldTraits<RigidbodyConstraints> {
    static const char* name() { return "constraints"; }
    static void read(const json::Value& v, RigidbodyConstraints& out, LoadContext&);
    static json::Value write(RigidbodyConstraints c);
};

}  // namespace engine
