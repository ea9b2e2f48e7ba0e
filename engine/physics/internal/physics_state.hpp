#pragma once
// The physics world's working data, shared by its source files. Not for game code.
//
// Every vector here is cleared and refilled each step, keeping its capacity, so that a
// step in a settled scene allocates nothing.
#include <cstdint>
#include <vector>

#include "engine/physics/physics.hpp"
#include "engine/physics/physics_geometry.hpp"

namespace engine::physics_detail {

struct Pose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
};
Pose worldPose(const GameObject& o);
geometry::Shape shapeOf(const Collider& c, const Pose& pose);
inline geometry::Shape shapeOf(const Collider& c) { return shapeOf(c, worldPose(c.gameObject())); }
// Destroyed, or under an object being destroyed: a scene being unloaded marks only its roots.
inline bool goingAway(const GameObject& o) {
    for (const GameObject* x = &o; x; x = x->parent())
        if (x->destroying()) return true;
    return false;
}
// A sphere around the collider's shape, cheaper to find than the shape itself.
struct Reach {
    Vec3 center;
    float radius;
};
Reach reachOf(const Collider& c, const Pose& pose);
inline bool finite(const geometry::Aabb& b) {
    auto ok = [](float v) { return v - v == 0; };  // false for infinities and NaN
    return ok(b.min.x) && ok(b.min.y) && ok(b.min.z) && ok(b.max.x) && ok(b.max.y) && ok(b.max.z);
}

// Components and their objects lie scattered over the heap: ask for the ones a few
// iterations ahead while working on this one.
template <class C>
inline void prefetchAhead(const std::vector<C*>& list, std::size_t i) {
#if defined(__GNUC__)
    if (i + 16 < list.size() && list[i + 16]) __builtin_prefetch(list[i + 16]);
    if (i + 8 < list.size() && list[i + 8]) {
        const GameObject& o = list[i + 8]->gameObject();
        __builtin_prefetch(&o);
        __builtin_prefetch(&o.transform());
    }
#else
    (void)list;
    (void)i;
#endif
}

// One live collider as this step sees it.
struct Entry {
    geometry::Shape shape;
    geometry::Aabb aabb;      // around the shape, moved along with pushes
    Collider* collider = nullptr;
    std::uint64_t serial = 0;
    std::int32_t body = -1;   // index into State::bodyStates this step, or -1 when static
    float friction = 0;
    bool trigger = false;
    bool dynamic = false;     // moves with a body that is not kinematic
};

struct BodyState {
    Rigidbody* rb = nullptr;
    Vec3 position;            // after integration
    Vec3 push;                // contact corrections of this step
    Vec3 velocity;            // written back to the body at the end of the contacts
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    std::uint32_t firstEntry = 0, entryCount = 0;  // its colliders in State::bodyEntries
    std::uint32_t contacts = 0;                     // with static colliders, this step
    bool dynamic = false;
};

struct Candidate {
    std::uint32_t a, b;  // for contacts with a static collider, a is the moving one
};

// Two colliders overlapping with at least one trigger; lo is the earlier registered.
struct PairRecord {
    std::uint64_t lo = 0, hi = 0;
    Collider* a = nullptr;  // serial lo
    Collider* b = nullptr;  // serial hi
    bool operator<(const PairRecord& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
    bool sameKey(const PairRecord& o) const { return lo == o.lo && hi == o.hi; }
    bool involves(const Collider* c) const { return a == c || b == c; }
};

struct Event {
    PairRecord pair;
    bool enter = false;
    bool done = false;
};

// An entry's bounds as the sweep sees them: along the sweep axis and the next most
// spread one, kept apart from the rest so that the sweep runs through a compact array.
struct SweepSpan {
    float lo0, hi0, lo1, hi1;
};
// The rest, looked at only for boxes that meet on those two axes.
struct SweepBox {
    float lo2, hi2;
    std::uint32_t entry;
    std::int32_t body;   // as Entry::body
    std::uint8_t flags;  // kSweep* bits
};
struct StripRange {
    std::int32_t first, last;
};
struct StripItem {
    SweepSpan span;
    std::uint32_t box;  // index into State::boxes
};
constexpr std::uint8_t kSweepTrigger = 1, kSweepBody = 2, kSweepDynamic = 4;

// GameObject -> index of the body on it, for this step. Slots are stamped instead of
// cleared.
class OwnerTable {
public:
    void reset(std::size_t count);
    void insert(const GameObject* key, std::uint32_t value);
    std::int32_t find(const GameObject* key) const;

private:
    struct Slot {
        const GameObject* key = nullptr;
        std::uint32_t value = 0;
        std::uint32_t stamp = 0;
    };
    std::size_t index(const GameObject* key) const;
    std::vector<Slot> slots_;
    std::uint32_t stamp_ = 0;
    int shift_ = 64;
};

}  // namespace engine::physics_detail

namespace engine {

struct PhysicsWorld::State {
    Vec3 gravity{0, -9.81f, 0};

    // Registrations, in order; switched-off entries are null until the next step compacts.
    std::vector<Collider*> colliders;
    std::size_t colliderHoles = 0;
    std::vector<Rigidbody*> bodies;
    std::size_t bodyHoles = 0;
    std::uint64_t nextSerial = 1;

    // This step.
    std::vector<physics_detail::BodyState> bodyStates;
    physics_detail::OwnerTable owners;
    std::vector<physics_detail::Entry> entries;
    std::vector<std::uint32_t> bodyEntries;
    // Colliders that move with a body, and static ones, each sorted along the sweep axis.
    std::vector<physics_detail::SweepSpan> spans;
    std::vector<physics_detail::SweepBox> boxes;
    std::vector<std::uint64_t> movingKeys, stillKeys, sortScratch;
    // Per strip of the second axis, its moving and its static boxes in sweep order:
    // strip k holds movingStrips[movingStart[k] .. movingStart[k + 1]).
    std::vector<physics_detail::StripItem> movingStrips, stillStrips;
    std::vector<std::uint32_t> movingStart, stillStart, fill;
    std::vector<physics_detail::StripRange> stripRanges;  // per entry
    std::vector<physics_detail::Candidate> dynamicPairs, staticPairs, triggerPairs, pairScratch;

    // Trigger pairs overlapping at the end of the last step, sorted; the step's new set.
    std::vector<physics_detail::PairRecord> pairs, nextPairs;
    std::vector<physics_detail::Event> events, enters;
    std::size_t cursor = 0;
    BroadPhase broadPhase = BroadPhase::Sweep;
    bool dispatching = false;
    bool stepping = false;
};

}  // namespace engine
