/*
 * Runs coroutines from a list of root handles, one entry per started routine. start runs a routine
 * to its first suspension and lists it only if it is still pending; resume then polls the wait
 * stored in the innermost child's promise and continues that child when it is due. Stopped or
 * finished entries keep an empty slot until compact, so indexes stay valid while resume walks the
 * list.
 */
#include "engine/core/routine.hpp"

#include <algorithm>

namespace engine {

// Stores a deadline, not a duration: at clock 12.0 a wait of 0.5 is due once the clock reaches
// 12.5.
void WaitSeconds::await_suspend(Routine::Handle h) const {
    double now = h.promise().scheduler ? h.promise().scheduler->now() : 0.0;
    h.promise().wait = {WaitKind::Seconds, now + seconds, {}};
}

Scheduler::~Scheduler() {
    for (auto& e : entries_)
        if (e.handle) e.handle.destroy();
}

// Only the innermost routine holds the current wait; its callers are suspended on their children.
// A child that ends unlinks itself and continues its parent.
Routine::Handle Scheduler::leaf(Routine::Handle h) {
    while (h.promise().child) h = h.promise().child;
    return h;
}

RoutineId Scheduler::start(Routine routine, Component* owner, std::uint64_t frame) {
    auto h = routine.release();
    if (!h) return 0;
    h.promise().scheduler = this;
    RoutineId id = nextId_++;
    // Saved and restored because a routine may start another while it runs, which nests these
    // calls.
    RoutineId outer = std::exchange(running_, id);
    const Component* outerOwner = std::exchange(startingOwner_, owner);
    bool outerCancelled = std::exchange(startingCancelled_, false);
    h.resume();
    running_ = outer;
    startingOwner_ = outerOwner;
    bool cancelled = std::exchange(startingCancelled_, outerCancelled);
    // Copied out first, as destroying the coroutine frame destroys the promise holding it.
    auto error = h.promise().error;
    if (h.done() || cancelled) {
        h.destroy();
        if (error) std::rethrow_exception(error);
        return 0;
    }
    entries_.push_back({h, owner, id, frame, false});
    return id;
}

void Scheduler::destroyEntry(Entry& e) {
    if (e.handle) e.handle.destroy();
    e.handle = {};
    needsCompact_ = true;
}

void Scheduler::stop(RoutineId id) {
    for (auto& e : entries_) {
        if (e.id != id || !e.handle) continue;
        // A routine that stops itself is destroyed once it has suspended.
        if (e.id == running_) e.cancelled = true;
        else destroyEntry(e);
    }
}

void Scheduler::stopAll(const Component* owner) {
    // The routine being started is not in the list yet.
    if (startingOwner_ == owner && owner) startingCancelled_ = true;
    for (auto& e : entries_) {
        if (e.owner != owner || !e.handle) continue;
        if (e.id == running_) e.cancelled = true;
        else destroyEntry(e);
    }
}

bool Scheduler::ready(const Wait& w, std::uint64_t frame, std::uint64_t suspendedIn) const {
    // A routine that suspended in frame 7 is not looked at before frame 8, even if its wait is
    // already over.
    if (frame <= suspendedIn) return false;
    switch (w.kind) {
        case WaitKind::None:
        case WaitKind::Frame: return true;
        case WaitKind::Seconds: return clock_() >= w.until;
        case WaitKind::Until: return !w.condition || w.condition();
    }
    return true;
}

void Scheduler::resume(std::uint64_t frame) {
    // Fixed before the loop, so routines appended during this pass are left for the next call.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Index access each time: a resumed routine may start others and grow the vector.
        if (!entries_[i].handle || entries_[i].cancelled) continue;
        Routine::Handle lf = leaf(entries_[i].handle);
        if (!ready(lf.promise().wait, frame, entries_[i].frame)) continue;
        RoutineId id = entries_[i].id;
        RoutineId outer = std::exchange(running_, id);
        lf.resume();
        running_ = outer;
        // Taken only after the resume, which may have reallocated the vector.
        Entry& e = entries_[i];
        e.frame = frame;
        auto error = e.handle.promise().error;
        if (e.cancelled || e.handle.done()) {
            destroyEntry(e);
            // Leaves the loop at once: later entries wait for the next call, which also sweeps the
            // emptied slot.
            if (error) std::rethrow_exception(error);
        }
    }
    if (needsCompact_) compact();
}

void Scheduler::compact() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.handle; }),
                   entries_.end());
    needsCompact_ = false;
}

std::size_t Scheduler::pending() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.handle && !e.cancelled; }));
}

}  // namespace engine
