#pragma once
// A pool of reusable objects, so that waves of enemies, projectiles and floating texts
// do not create and destroy scene objects during play.
//
// T is a handle to a pooled object (a pointer, a Ref, an index); the pool copies and
// compares handles and never owns what they name. The four handlers decide what getting,
// releasing and destroying mean, for instance:
//
//   engine::ObjectPool<GameObject*> pool(
//       [&] { return &world.instantiate(templ); },           // create
//       [](GameObject* o) { o->setActive(true); },            // onGet
//       [](GameObject* o) { o->setActive(false); },           // onRelease
//       [&](GameObject* o) { world.destroy(*o); },            // onDestroy
//       true, 10, 25);                                        // collectionCheck, defaultCapacity, maxSize
//
// Contract:
//   - An object is either out (handed out by get) or waiting (released, kept for reuse).
//   - get(): takes the most recently released waiting object, or calls create when none
//     is waiting. There is no upper bound on the number of objects out at once. Every get
//     ends with onGet on the object it returns.
//   - release(obj): calls onRelease, then keeps obj waiting if fewer than maxSize objects
//     are waiting, otherwise calls onDestroy on it (it is then gone from the pool's counts).
//   - With collectionCheck on, releasing an object that is already waiting is an error: it
//     is logged and ignored, without calling any handler. Whatever collectionCheck says,
//     two more mistakes are logged and ignored, so the counts never go wrong: a release
//     while no object is out (a foreign object, or a double release), and a release of an
//     object from inside its own onRelease (switching an object off may make it hand
//     itself back).
//   - countAll(): objects created and not destroyed (out + waiting); countInactive(): the
//     waiting ones; countActive(): the ones out.
//   - clear(): calls onDestroy on every waiting object and forgets them; objects that are
//     out stay counted and may still be released.
//   - defaultCapacity only reserves room for waiting objects; no object is made in advance.
//   - Destroying the pool calls no handler: the objects it names may already be gone
//     (a scene unload destroys pooled objects together with their pool). Call clear()
//     first when the waiting objects must be destroyed.
//   - Handlers should not throw. If one does, the exception reaches the caller of get or
//     release; an object whose onGet threw counts as out, one whose onRelease threw
//     stays out.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"

namespace engine {

template <class T>
class ObjectPool {
public:
    using CreateFn = std::function<T()>;
    using ActionFn = std::function<void(const T&)>;

    explicit ObjectPool(CreateFn create, ActionFn onGet = {}, ActionFn onRelease = {}, ActionFn onDestroy = {},
                        bool collectionCheck = true, std::size_t defaultCapacity = 10, std::size_t maxSize = 10000)
        : create_(std::move(create)),
          onGet_(std::move(onGet)),
          onRelease_(std::move(onRelease)),
          onDestroy_(std::move(onDestroy)),
          collectionCheck_(collectionCheck),
          maxSize_(maxSize) {
        if (!create_) throw std::invalid_argument("object pool: a create handler is required");
        if (maxSize_ == 0) throw std::invalid_argument("object pool: the maximum size must be at least 1");
        waiting_.reserve(std::min(defaultCapacity, maxSize_));
    }

    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;
    ObjectPool(ObjectPool&&) = default;
    ObjectPool& operator=(ObjectPool&&) = default;
    ~ObjectPool() = default;

    T get() {
        if (waiting_.empty()) {
            T obj = create_();
            ++countAll_;
            if (onGet_) onGet_(obj);
            return obj;
        }
        T obj = std::move(waiting_.back());
        waiting_.pop_back();
        if (onGet_) onGet_(obj);
        return obj;
    }

    void release(const T& obj) {
        if (std::find(releasing_.begin(), releasing_.end(), obj) != releasing_.end()) {
            log::error("object pool: released an object again from inside its own release handler");
            return;
        }
        if (countActive() == releasing_.size()) {
            log::error("object pool: released an object while none is out (released twice, or not from this pool)");
            return;
        }
        if (collectionCheck_ && std::find(waiting_.begin(), waiting_.end(), obj) != waiting_.end()) {
            log::error("object pool: released an object that is already in the pool");
            return;
        }
        if (onRelease_) {
            releasing_.push_back(obj);
            struct Done {
                std::vector<T>& list;
                ~Done() { list.pop_back(); }
            } done{releasing_};
            onRelease_(obj);
        }
        if (waiting_.size() < maxSize_) {
            waiting_.push_back(obj);
        } else {
            --countAll_;
            if (onDestroy_) onDestroy_(obj);
        }
    }

    void clear() {
        std::vector<T> doomed;
        doomed.swap(waiting_);
        countAll_ -= doomed.size();
        if (onDestroy_)
            for (const T& obj : doomed) onDestroy_(obj);
    }

    std::size_t countAll() const { return countAll_; }
    std::size_t countInactive() const { return waiting_.size(); }
    std::size_t countActive() const { return countAll_ - waiting_.size(); }

    bool collectionCheck() const { return collectionCheck_; }
    std::size_t maxSize() const { return maxSize_; }

private:
    CreateFn create_;
    ActionFn onGet_;
    ActionFn onRelease_;
    ActionFn onDestroy_;
    bool collectionCheck_;
    std::size_t maxSize_;
    std::size_t countAll_ = 0;
    std::vector<T> waiting_;
    std::vector<T> releasing_;  // objects whose onRelease is running
};

}  // namespace engine
