#pragma once
// Timed routines: coroutines that wait for game time, a frame or a condition. They are
// owned by a component and resume between frames, after every component's frame handler.
//
//   engine::Routine Blink() {
//       render->setEnabled(false);
//       co_await engine::waitSeconds(0.1f);
//       render->setEnabled(true);
//   }
//   startRoutine(Blink());
//
// A routine may co_await another Routine; the caller resumes when the callee ends.
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/portable.hpp"

namespace engine {

class Scheduler;
class Component;

enum class WaitKind { None, Seconds, Frame, Until };

struct Wait {
    WaitKind kind = WaitKind::None;
    double until = 0;                 // Seconds: game time to reach
    std::function<bool()> condition;  // Until
};

class Routine {
public:
    struct promise_type {
        Scheduler* scheduler = nullptr;
        Wait wait;
        coro::coroutine_handle<promise_type> parent;
        coro::coroutine_handle<promise_type> child;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            coro::coroutine_handle<> await_suspend(coro::coroutine_handle<promise_type> h) noexcept {
                auto parent = h.promise().parent;
                if (parent) {
                    parent.promise().child = {};
                    if (h.promise().error) parent.promise().error = h.promise().error;
                    return parent;
                }
                return coro::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it at once as a sub-routine of the awaiting one.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    coro::coroutine_handle<> await_suspend(Handle caller) noexcept {
        handle_.promise().parent = caller;
        handle_.promise().scheduler = caller.promise().scheduler;
        caller.promise().child = handle_;
        caller.promise().wait = {};
        return handle_;
    }
    void await_resume() const {
        if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
    }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Awaitables.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = {WaitKind::Frame, 0, {}}; }
    void await_resume() const noexcept {}
};
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = {WaitKind::Until, 0, std::move(condition)}; }
    void await_resume() const noexcept {}
};

// Seconds of game time: stands still while the game is paused.
inline WaitSeconds waitSeconds(float s) { return {s}; }
inline NextFrame nextFrame() { return {}; }
inline WaitUntil waitUntil(std::function<bool()> condition) { return {std::move(condition)}; }

using RoutineId = std::uint64_t;

// Keeps every pending routine of a world, in the order they were started.
class Scheduler {
public:
    explicit Scheduler(std::function<double()> clock) : clock_(std::move(clock)) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the routine up to its first wait; returns 0 if it ended there.
    RoutineId start(Routine routine, Component* owner, std::uint64_t frame);
    void stop(RoutineId id);
    void stopAll(const Component* owner);
    // Resumes every routine whose wait is over; those started meanwhile wait for the next call.
    void resume(std::uint64_t frame);
    std::size_t pending() const;
    double now() const { return clock_(); }

private:
    struct Entry {
        Routine::Handle handle;
        const Component* owner;
        RoutineId id;
        std::uint64_t frame;  // frame in which it last suspended
        bool cancelled = false;
    };
    static Routine::Handle leaf(Routine::Handle h);
    bool ready(const Wait& w, std::uint64_t frame, std::uint64_t suspendedIn) const;
    void destroyEntry(Entry& e);
    void compact();

    std::function<double()> clock_;
    std::vector<Entry> entries_;
    RoutineId nextId_ = 1;
    RoutineId running_ = 0;
    const Component* startingOwner_ = nullptr;
    bool startingCancelled_ = false;
    bool needsCompact_ = false;
};

}  // namespace engine
