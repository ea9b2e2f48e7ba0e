#pragma once
// Class-wide values kept by the world rather than by the process: a game class declares a
// static WorldLocal (or a Single, for its single instance), and each world holds its own
// value of it, so worlds running at once on threads of their own never share one, and a
// world's values go with it.
//
// The static itself holds only its slot number; reads and writes reach the current world
// (World::current()). Declare them as static members or at namespace scope, so slots are
// handed out before any thread starts.
#include <atomic>
#include <cstddef>
#include <memory>
#include <stdexcept>

#include "engine/core/ref.hpp"
#include "engine/scene/object.hpp"

namespace engine {

// Named by the game classes' headers, which need not bring in the world's.
class World;

namespace detail {
inline std::size_t newWorldLocalSlot() {
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}
// World::current() and World::local, for headers that see the world only declared.
World* currentWorld();
void* worldLocal(World& w, std::size_t slot, std::shared_ptr<void> (*make)());
}  // namespace detail

template <class T>
class WorldLocal {
public:
    WorldLocal() : slot_(detail::newWorldLocalSlot()) {}
    WorldLocal(const WorldLocal&) = delete;
    WorldLocal& operator=(const WorldLocal&) = delete;

    // The current world's value (a T{} to begin with). Throws std::logic_error where no
    // world runs on this thread: there is nowhere to keep it.
    T& get() const {
        World* w = detail::currentWorld();
        if (!w) throw std::logic_error("a world's value reached with no world running on this thread");
        return in(*w);
    }
    // The value of a given world, current or not.
    T& in(World& w) const { return *static_cast<T*>(detail::worldLocal(w, slot_, &make)); }

    operator T&() const { return get(); }
    WorldLocal& operator=(T value) {
        get() = std::move(value);
        return *this;
    }

private:
    static std::shared_ptr<void> make() { return std::make_shared<T>(); }
    std::size_t slot_;
};

// The class-wide single instance of a component class (`ControladorGame::Instance` and
// the like): a weak reference kept by the world, read as the current world's. It reads
// empty with no world running, and once its object is destroyed or its scene unloaded.
template <class T>
class Single {
public:
    Single() = default;
    Single(const Single&) = delete;
    Single& operator=(const Single&) = delete;

    T* get() const {
        World* w = detail::currentWorld();
        return w ? ref_.in(*w).get() : nullptr;
    }
    // The instance of a given world, current or not.
    Ref<T> in(World& w) const { return ref_.in(w); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const T* p) const { return get() == p; }
    operator Ref<T>() const { return Ref<T>(get()); }

    // Registers an object in the world it belongs to, whichever world is current.
    Single& operator=(T* p) {
        if (!p) {
            reset();
            return *this;
        }
        ref_.in(p->gameObject().world()) = Ref<T>(p);
        return *this;
    }
    Single& operator=(const Ref<T>& r) { return *this = r.get(); }
    Single& operator=(std::nullptr_t) {
        reset();
        return *this;
    }
    void reset() {
        if (World* w = detail::currentWorld()) ref_.in(*w).reset();
    }

private:
    WorldLocal<Ref<T>> ref_;
};

}  // namespace engine
