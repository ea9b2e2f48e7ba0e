// One physics step: move bodies, push them out of what they hit, find trigger pairs and
// tell both sides. See physics.hpp for the rules as game code sees them.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "engine/physics/physics.hpp"
#include "internal/physics_state.hpp"

namespace engine {

using namespace physics_detail;

namespace {

// Moving shapes are swept a little larger than they are, so that a push during contact
// resolution rarely carries one into a trigger the broad phase did not pair it with.
constexpr float kSweepMargin = 0.1f;
// The broad phase sweeps within at most this many strips across the level, none narrower
// than the second constant.
constexpr int kStrips = 16;
constexpr float kMinStripWidth = 2.0f;
// Share of their overlap that each of two moving bodies takes per step.
constexpr float kDynamicSeparation = 0.25f;

Vec3 freezeAxes(Vec3 v, RigidbodyConstraints c) {
    if (hasConstraint(c, RigidbodyConstraints::FreezePositionX)) v.x = 0;
    if (hasConstraint(c, RigidbodyConstraints::FreezePositionY)) v.y = 0;
    if (hasConstraint(c, RigidbodyConstraints::FreezePositionZ)) v.z = 0;
    return v;
}

// Orders floats as unsigned integers, negatives included.
std::uint32_t sortableBits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return (u & 0x80000000u) ? ~u : (u | 0x80000000u);
}

// Sorts keys whose low 32 bits are an index, by their high 32 bits, keeping equal keys
// in index order: four byte-wide counting passes.
void radixSort(std::vector<std::uint64_t>& keys, std::vector<std::uint64_t>& scratch) {
    scratch.resize(keys.size());
    std::uint32_t counts[4][256] = {};
    for (std::uint64_t k : keys)
        for (int pass = 0; pass < 4; ++pass) ++counts[pass][(k >> (32 + 8 * pass)) & 0xFF];
    for (int pass = 0; pass < 4; ++pass) {
        std::uint32_t sum = 0;
        for (std::uint32_t& c : counts[pass]) {
            std::uint32_t n = c;
            c = sum;
            sum += n;
        }
        for (std::uint64_t k : keys) scratch[counts[pass][(k >> (32 + 8 * pass)) & 0xFF]++] = k;
        keys.swap(scratch);
    }
}

enum class PairKind { None, Trigger, Dynamic, Static };

// What, if anything, the pair means to this step. For Static, `a` ends up the moving one.
PairKind classify(const SweepBox& a, const SweepBox& b, bool& swap) {
    swap = false;
    if (a.body >= 0 && a.body == b.body) return PairKind::None;
    const std::uint8_t any = a.flags | b.flags;
    if (any & kSweepTrigger) return any & kSweepBody ? PairKind::Trigger : PairKind::None;
    const bool da = a.flags & kSweepDynamic, db = b.flags & kSweepDynamic;
    if (da && db) return PairKind::Dynamic;
    if (da) return PairKind::Static;
    if (db) {
        swap = true;
        return PairKind::Static;
    }
    return PairKind::None;
}

}  // namespace

// ---- OwnerTable ----

namespace physics_detail {

void OwnerTable::reset(std::size_t count) {
    std::size_t want = 64;
    while (want < count * 2) want <<= 1;
    if (slots_.size() < want) {
        slots_.assign(want, Slot{});
        stamp_ = 0;
        shift_ = 64;
        for (std::size_t s = want; s > 1; s >>= 1) --shift_;
    }
    if (++stamp_ == 0) {
        for (auto& s : slots_) s.stamp = 0;
        stamp_ = 1;
    }
}

std::size_t OwnerTable::index(const GameObject* key) const {
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(key) * 0x9E3779B97F4A7C15ull) >> shift_);
}

void OwnerTable::insert(const GameObject* key, std::uint32_t value) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = index(key);
    while (slots_[i].stamp == stamp_) {
        if (slots_[i].key == key) return;  // two bodies on one object: the first one counts
        i = (i + 1) & mask;
    }
    slots_[i] = {key, value, stamp_};
}

std::int32_t OwnerTable::find(const GameObject* key) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = index(key);
    while (slots_[i].stamp == stamp_) {
        if (slots_[i].key == key) return static_cast<std::int32_t>(slots_[i].value);
        i = (i + 1) & mask;
    }
    return -1;
}

}  // namespace physics_detail

// ---- the step ----

void PhysicsWorld::fixedStep(float dt) {
    State& s = *s_;
    if (s.stepping) throw std::logic_error("PhysicsWorld::fixedStep called from inside a physics step");
    s.stepping = true;
    struct Leave {
        State& s;
        ~Leave() { s.stepping = false; }
    } leave{s};

    if (s.colliderHoles) {
        std::erase(s.colliders, nullptr);
        for (std::size_t i = 0; i < s.colliders.size(); ++i) s.colliders[i]->slot_ = static_cast<std::uint32_t>(i);
        s.colliderHoles = 0;
    }
    if (s.bodyHoles) {
        std::erase(s.bodies, nullptr);
        for (std::size_t i = 0; i < s.bodies.size(); ++i) s.bodies[i]->slot_ = static_cast<std::uint32_t>(i);
        s.bodyHoles = 0;
    }

    integrate(dt);
    buildShapes();
    findCandidates();
    resolveContacts();
    updateTriggers();
    dispatch();
}

void PhysicsWorld::integrate(float dt) {
    State& s = *s_;
    s.bodyStates.clear();
    s.owners.reset(s.bodies.size());
    const std::size_t bodyCount = s.bodies.size();
    for (std::size_t i = 0; i < bodyCount; ++i) {
        prefetchAhead(s.bodies, i);
        Rigidbody* rb = s.bodies[i];
        GameObject& o = rb->gameObject();
        if (o.destroying()) continue;
        Transform& t = o.transform();
        BodyState st;
        st.rb = rb;
        st.constraints = rb->constraints;
        st.dynamic = !rb->isKinematic;
        if (rb->pendingRotation_) t.setRotation(*rb->pendingRotation_);
        const Vec3 start = t.position();
        Vec3 p = rb->pendingPosition_ ? *rb->pendingPosition_ : start;
        rb->pendingPosition_.reset();
        rb->pendingRotation_.reset();
        if (st.dynamic) {
            Vec3 v = rb->velocity;
            if (rb->useGravity) v += s.gravity * dt;
            if (rb->drag > 0) v *= 1.0f / (1.0f + rb->drag * dt);
            v = freezeAxes(v, st.constraints);
            st.velocity = v;
            p += v * dt;
        }
        if (!(p == start)) t.setPosition(p);
        st.position = p;
        s.owners.insert(&o, static_cast<std::uint32_t>(s.bodyStates.size()));
        s.bodyStates.push_back(st);
    }
}

void PhysicsWorld::buildShapes() {
    State& s = *s_;
    s.entries.clear();
    const std::size_t colliderCount = s.colliders.size();
    for (std::size_t i = 0; i < colliderCount; ++i) {
        prefetchAhead(s.colliders, i);
        Collider* c = s.colliders[i];
        const GameObject& o = c->gameObject();
        if (o.destroying()) continue;
        Entry e;
        e.shape = shapeOf(*c, worldPose(o));
        e.aabb = geometry::bounds(e.shape);
        if (!finite(e.aabb)) continue;  // a body flung to infinity collides with nothing
        e.collider = c;
        e.serial = c->serial_;
        e.trigger = c->isTrigger;
        e.friction = c->friction;
        for (const GameObject* x = &o; x; x = x->parent()) {
            if (std::int32_t k = s.owners.find(x); k >= 0) {
                e.body = k;
                e.dynamic = s.bodyStates[static_cast<std::size_t>(k)].dynamic;
                break;
            }
        }
        s.entries.push_back(e);
    }
    // Each body's colliders, so that a push moves all of them.
    for (auto& b : s.bodyStates) b.entryCount = 0;
    for (auto& e : s.entries)
        if (e.body >= 0) ++s.bodyStates[static_cast<std::size_t>(e.body)].entryCount;
    std::uint32_t start = 0;
    for (auto& b : s.bodyStates) {
        b.firstEntry = start;
        start += b.entryCount;
        b.entryCount = 0;
    }
    s.bodyEntries.resize(start);
    for (std::size_t i = 0; i < s.entries.size(); ++i) {
        const Entry& e = s.entries[i];
        if (e.body < 0) continue;
        BodyState& b = s.bodyStates[static_cast<std::size_t>(e.body)];
        s.bodyEntries[b.firstEntry + b.entryCount++] = static_cast<std::uint32_t>(i);
    }
}

void PhysicsWorld::findCandidates() {
    State& s = *s_;
    s.dynamicPairs.clear();
    s.staticPairs.clear();
    s.triggerPairs.clear();
    const std::size_t n = s.entries.size();

    // Sweep along whichever of X and Z the shapes spread more, strip the other, and test
    // height last: levels spread sideways, and a body falling out of the world, however far
    // it has fallen, must not turn the sweep into a comparison of everything.
    float meanX = 0, meanZ = 0, squareX = 0, squareZ = 0;
    for (const Entry& e : s.entries) {
        const float x = 0.5f * (e.aabb.min.x + e.aabb.max.x), z = 0.5f * (e.aabb.min.z + e.aabb.max.z);
        meanX += x;
        meanZ += z;
        squareX += x * x;
        squareZ += z * z;
    }
    const float inv = n ? 1.0f / static_cast<float>(n) : 0.0f;
    const bool alongX = squareX * inv - (meanX * inv) * (meanX * inv) >= squareZ * inv - (meanZ * inv) * (meanZ * inv);
    const int axis[3] = {alongX ? 0 : 2, alongX ? 2 : 0, 1};

    s.spans.resize(n);
    s.boxes.resize(n);
    s.movingKeys.clear();
    s.stillKeys.clear();
    for (std::uint32_t i = 0; i < n; ++i) {
        const Entry& e = s.entries[i];
        const float m = e.dynamic ? kSweepMargin : 0.0f;
        const float lo[3] = {e.aabb.min.x - m, e.aabb.min.y - m, e.aabb.min.z - m};
        const float hi[3] = {e.aabb.max.x + m, e.aabb.max.y + m, e.aabb.max.z + m};
        s.spans[i] = {lo[axis[0]], hi[axis[0]], lo[axis[1]], hi[axis[1]]};
        SweepBox& b = s.boxes[i];
        b.lo2 = lo[axis[2]];
        b.hi2 = hi[axis[2]];
        b.entry = i;
        b.body = e.body;
        b.flags = static_cast<std::uint8_t>((e.trigger ? kSweepTrigger : 0) | (e.body >= 0 ? kSweepBody : 0) |
                                            (e.dynamic ? kSweepDynamic : 0));
        (e.body >= 0 ? s.movingKeys : s.stillKeys).push_back((std::uint64_t{sortableBits(lo[axis[0]])} << 32) | i);
    }
    radixSort(s.movingKeys, s.sortScratch);
    radixSort(s.stillKeys, s.sortScratch);

    // Strips across the second axis, so that each sweep only meets its neighbours.
    float lo1 = std::numeric_limits<float>::max(), hi1 = -lo1;
    for (const SweepSpan& sp : s.spans) {
        lo1 = std::min(lo1, sp.lo1);
        hi1 = std::max(hi1, sp.hi1);
    }
    const float range = hi1 - lo1;  // may overflow to infinity for absurd positions
    const float perWidth = range < kStrips * kMinStripWidth ? 1.0f / kMinStripWidth : kStrips / range;
    // Compared before converting, so that no infinity or NaN reaches the conversion.
    auto cell = [](float f, int count) { return f >= static_cast<float>(count - 1) ? count - 1 : (f > 0 ? static_cast<int>(f) : 0); };
    const int strips = n ? cell(range * perWidth, kStrips) + 1 : 1;
    auto stripOf = [&](float v) { return cell((v - lo1) * perWidth, strips); };
    s.stripRanges.resize(n);
    for (std::size_t i = 0; i < n; ++i) s.stripRanges[i] = {stripOf(s.spans[i].lo1), stripOf(s.spans[i].hi1)};
    auto file = [&](const std::vector<std::uint64_t>& keys, std::vector<StripItem>& items,
                    std::vector<std::uint32_t>& start) {
        start.assign(static_cast<std::size_t>(strips) + 1, 0);
        for (std::uint64_t key : keys) {
            const StripRange r = s.stripRanges[key & 0xFFFFFFFFu];
            for (int k = r.first; k <= r.last; ++k) ++start[static_cast<std::size_t>(k) + 1];
        }
        for (int k = 0; k < strips; ++k) start[static_cast<std::size_t>(k) + 1] += start[static_cast<std::size_t>(k)];
        items.resize(start.back());
        std::vector<std::uint32_t>& fill = s.fill;
        fill.assign(start.begin(), start.end() - 1);
        for (std::uint64_t key : keys) {  // in sweep order, so each strip stays sorted
            const auto i = static_cast<std::uint32_t>(key & 0xFFFFFFFFu);
            const StripRange r = s.stripRanges[i];
            for (int k = r.first; k <= r.last; ++k) items[fill[static_cast<std::size_t>(k)]++] = {s.spans[i], i};
        }
    };
    file(s.movingKeys, s.movingStrips, s.movingStart);
    file(s.stillKeys, s.stillStrips, s.stillStart);

    auto consider = [&](const SweepBox& a, const SweepBox& b) {
        if (b.lo2 > a.hi2 || b.hi2 < a.lo2) return;
        // Pairs of solids none of which moves mean nothing.
        const std::uint8_t f = a.flags | b.flags;
        if (!(f & kSweepDynamic) && !(f & kSweepTrigger)) return;
        // Each pair names its colliders in registration order.
        const bool inOrder = a.entry < b.entry;
        const std::uint32_t x = inOrder ? a.entry : b.entry, y = inOrder ? b.entry : a.entry;
        bool swap;
        switch (classify(inOrder ? a : b, inOrder ? b : a, swap)) {
            case PairKind::Trigger: s.triggerPairs.push_back({x, y}); break;
            case PairKind::Dynamic: s.dynamicPairs.push_back({x, y}); break;
            case PairKind::Static: s.staticPairs.push_back(swap ? Candidate{y, x} : Candidate{x, y}); break;
            case PairKind::None: break;
        }
    };
    if (s.broadPhase == BroadPhase::AllPairs) {
        for (std::uint32_t i = 0; i < n; ++i) {
            for (std::uint32_t j = i + 1; j < n; ++j) {
                const SweepBox &a = s.boxes[i], &b = s.boxes[j];
                if (!((a.flags | b.flags) & kSweepBody)) continue;  // two still colliders, as in the sweep
                const SweepSpan &p = s.spans[i], &q = s.spans[j];
                if (q.lo0 <= p.hi0 && q.hi0 >= p.lo0 && q.lo1 <= p.hi1 && q.hi1 >= p.lo1) consider(a, b);
            }
        }
        return;
    }
    for (int k = 0; k < strips; ++k) {
        const StripItem* mv = s.movingStrips.data() + s.movingStart[static_cast<std::size_t>(k)];
        const StripItem* st = s.stillStrips.data() + s.stillStart[static_cast<std::size_t>(k)];
        const std::size_t nm = s.movingStart[static_cast<std::size_t>(k) + 1] - s.movingStart[static_cast<std::size_t>(k)];
        const std::size_t ns = s.stillStart[static_cast<std::size_t>(k) + 1] - s.stillStart[static_cast<std::size_t>(k)];
        // The boxes after `a` in a list that start before it ends along the sweep axis and
        // meet it along the second; a pair in several strips counts in the one holding
        // the higher of their low edges. Branch-free tests keep the loop's branch steady.
        auto sweepFrom = [&](const StripItem& a, const StripItem* list, std::size_t count, std::size_t j) {
            for (; j < count && list[j].span.lo0 <= a.span.hi0; ++j) {
                const SweepSpan& b = list[j].span;
                if ((b.lo1 <= a.span.hi1) & (b.hi1 >= a.span.lo1) && stripOf(std::max(a.span.lo1, b.lo1)) == k)
                    consider(s.boxes[a.box], s.boxes[list[j].box]);
            }
        };
        // Moving against moving.
        for (std::size_t i = 0; i < nm; ++i) sweepFrom(mv[i], mv, nm, i + 1);
        // Moving against static: walk both lists in order; each box meets the
        // later-starting boxes of the other list. Two static colliders are never compared.
        std::size_t i = 0, j = 0;
        while (i < nm && j < ns) {
            if (mv[i].span.lo0 <= st[j].span.lo0) sweepFrom(mv[i++], st, ns, j);
            else sweepFrom(st[j++], mv, nm, i);
        }
    }
}

void PhysicsWorld::resolveContacts() {
    State& s = *s_;
    auto pushBody = [&](std::int32_t body, Vec3 move) {
        BodyState& b = s.bodyStates[static_cast<std::size_t>(body)];
        move = freezeAxes(move, b.constraints);
        if (move == Vec3::zero()) return;
        b.push += move;
        for (std::uint32_t k = 0; k < b.entryCount; ++k) {
            Entry& e = s.entries[s.bodyEntries[b.firstEntry + k]];
            e.shape.translate(move);
            e.aabb.translate(move);
        }
    };

    // Moving bodies nudge each other apart and trade the speed with which they close in.
    for (const Candidate& c : s.dynamicPairs) {
        const Entry& a = s.entries[c.a];
        const Entry& b = s.entries[c.b];
        geometry::Penetration p;
        if (!a.aabb.overlaps(b.aabb) || !geometry::penetrate(a.shape, b.shape, p)) continue;
        pushBody(a.body, p.normal * (p.depth * kDynamicSeparation));
        pushBody(b.body, p.normal * (-p.depth * kDynamicSeparation));
        BodyState& ba = s.bodyStates[static_cast<std::size_t>(a.body)];
        BodyState& bb = s.bodyStates[static_cast<std::size_t>(b.body)];
        const float closing = dot(ba.velocity - bb.velocity, p.normal);
        if (closing < 0) {
            ba.velocity = freezeAxes(ba.velocity - p.normal * (closing * 0.5f), ba.constraints);
            bb.velocity = freezeAxes(bb.velocity + p.normal * (closing * 0.5f), bb.constraints);
        }
    }

    // Each body's contacts together, walking the entries in order.
    {
        auto& counts = s.fill;
        counts.assign(s.entries.size() + 1, 0);
        for (const Candidate& c : s.staticPairs) ++counts[c.a + 1];
        for (std::size_t i = 1; i < counts.size(); ++i) counts[i] += counts[i - 1];
        s.pairScratch.resize(s.staticPairs.size());
        for (const Candidate& c : s.staticPairs) s.pairScratch[counts[c.a]++] = c;
        s.staticPairs.swap(s.pairScratch);
    }

    // Then out of everything that does not move by physics, fully: walls and ground win.
    // A second pass settles bodies caught between two or more, such as in a corner.
    for (auto& b : s.bodyStates) b.contacts = 0;
    for (int pass = 0; pass < 2; ++pass) {
        bool again = false;
        for (const Candidate& c : s.staticPairs) {
            const Entry& d = s.entries[c.a];
            const Entry& w = s.entries[c.b];
            BodyState& b = s.bodyStates[static_cast<std::size_t>(d.body)];
            if (pass == 1 && b.contacts < 2) continue;
            geometry::Penetration p;
            if (!d.aabb.overlaps(w.aabb) || !geometry::penetrate(d.shape, w.shape, p)) continue;
            pushBody(d.body, p.normal * p.depth);
            if (pass == 0 && ++b.contacts == 2) again = true;
            Vec3 v = b.velocity;
            const float into = dot(v, p.normal);
            if (into < 0) {
                v -= p.normal * into;
                // Friction takes from the sliding speed in proportion to the speed stopped.
                const Vec3 slide = v - p.normal * dot(v, p.normal);
                const float len = slide.length();
                const float loss = 0.5f * (d.friction + w.friction) * -into;
                v -= len <= loss ? slide : slide * (loss / len);
                b.velocity = freezeAxes(v, b.constraints);
            }
        }
        if (!again) break;
    }

    for (BodyState& b : s.bodyStates) {
        if (!b.dynamic) continue;
        b.rb->velocity = b.velocity;
        if (!(b.push == Vec3::zero())) b.rb->transform().setPosition(b.position + b.push);
    }
}

void PhysicsWorld::updateTriggers() {
    State& s = *s_;
    s.nextPairs.clear();
    for (const Candidate& c : s.triggerPairs) {
        const Entry& a = s.entries[c.a];
        const Entry& b = s.entries[c.b];
        if (!a.aabb.overlaps(b.aabb) || !geometry::overlap(a.shape, b.shape)) continue;
        if (a.serial < b.serial) s.nextPairs.push_back({a.serial, b.serial, a.collider, b.collider});
        else s.nextPairs.push_back({b.serial, a.serial, b.collider, a.collider});
    }
    std::sort(s.nextPairs.begin(), s.nextPairs.end());

    // Both sets are sorted: one merge finds what ended and what began.
    s.events.clear();
    s.enters.clear();
    std::size_t i = 0, j = 0;
    while (i < s.pairs.size() || j < s.nextPairs.size()) {
        if (j == s.nextPairs.size() || (i < s.pairs.size() && s.pairs[i] < s.nextPairs[j])) {
            s.events.push_back({s.pairs[i++], false, false});  // still counted until delivered
        } else if (i == s.pairs.size() || s.nextPairs[j] < s.pairs[i]) {
            const PairRecord& p = s.nextPairs[j++];
            ++p.a->pairs_;
            ++p.b->pairs_;
            s.enters.push_back({p, true, false});
        } else {
            ++i;
            ++j;
        }
    }
    s.events.insert(s.events.end(), s.enters.begin(), s.enters.end());
    s.pairs.swap(s.nextPairs);
    s.nextPairs.clear();  // the old set: nothing may read its pointers again
}

void PhysicsWorld::dispatch() {
    State& s = *s_;
    s.dispatching = true;
    try {
        for (s.cursor = 0; s.cursor < s.events.size(); ++s.cursor) {
            Event& e = s.events[s.cursor];
            if (e.done) continue;
            e.done = true;
            Collider& a = *e.pair.a;
            Collider& b = *e.pair.b;
            if (!e.enter) {
                release(a);
                release(b);
                deliver(a, b, false);
            } else if (a.serial_ == e.pair.lo && b.serial_ == e.pair.hi && !a.gameObject().destroying() &&
                       !b.gameObject().destroying()) {
                deliver(a, b, true);
            } else {
                // Switched off by an earlier handler of this step: the pair never began.
                forgetPair(e.pair);
            }
        }
    } catch (...) {
        // A handler threw: settle the rest of the list, so that no pair stays entered
        // unheard (it would never enter) and no exit keeps holding its colliders.
        for (std::size_t k = s.cursor + 1; k < s.events.size(); ++k) {
            Event& e = s.events[k];
            if (e.done) continue;
            if (e.enter) {
                forgetPair(e.pair);
            } else {
                release(*e.pair.a);
                release(*e.pair.b);
            }
        }
        s.events.clear();
        s.dispatching = false;
        throw;
    }
    s.events.clear();
    s.dispatching = false;
}

void PhysicsWorld::forgetPair(const PairRecord& p) {
    auto it = std::lower_bound(s_->pairs.begin(), s_->pairs.end(), p);
    if (it != s_->pairs.end() && it->sameKey(p)) dropPair(static_cast<std::size_t>(it - s_->pairs.begin()));
}

}  // namespace engine
