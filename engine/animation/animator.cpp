// Running animation state machines. The per-frame path (AnimatorSystem::update ->
// Animator::advance) works on indices resolved when the set was loaded; names are only
// hashed by the parameter setters game code calls.
#include "engine/animation/animator.hpp"

#include <cmath>

#include "engine/core/log.hpp"

namespace engine {

namespace {
// currentStateName() returns a reference, so the answer for no state needs an object that outlives
// the call.
const std::string kNoState;
}

// ---- Animator ----

Animator::~Animator() {
    // Blanks the system's entry so that update() cannot reach a destroyed animator.
    if (system_) system_->remove(*this);
}

void Animator::onEnable() {
    // Registered before start(), because an enter hook may switch the animator off. Its
    // onDisable() must find the entry to remove; adding afterwards would leave a disabled animator
    // in the list.
    world().system<AnimatorSystem>().add(*this);
    start();
}

void Animator::onDisable() {
    if (system_) system_->remove(*this);
    // Tells a hook or event loop still on the stack that its state is no longer current.
    ++epoch_;
}

// Code that calls into game code notes epoch_ first and asks this after each call. A changed epoch
// means the animator was restarted, given another set, moved to another state or disabled
// meanwhile, so the caller must stop using what it had looked up.
bool Animator::interrupted(std::uint64_t epoch) const {
    return epoch_ != epoch || !isActiveAndEnabled() || gameObject().destroying();
}

void Animator::start() {
    running_ = controller_;
    const std::uint64_t epoch = ++epoch_;
    state_ = -1;
    time_ = 0;
    // Makes the first time window include its start, so events and exit times at 0 count.
    fromEntry_ = true;
    values_.clear();
    if (!running_) return;
    const std::shared_ptr<const AnimatorController> keep = running_;  // an enter hook may replace the set
    // One value per parameter in the set's order, so the parameter indices in conditions also
    // index values_.
    for (const AnimatorParameter& p : keep->parameters()) values_.push_back(p.defaultValue);
    state_ = keep->defaultState();
    for (const auto& hook : keep->states()[static_cast<std::size_t>(state_)].behaviours) {
        hook->onStateEnter(*this);
        if (interrupted(epoch)) return;
    }
}

void Animator::runExitHooks() {
    // A hook that replaces the set while its state is being left must not leave it twice.
    if (!running_ || state_ < 0 || leaving_ == epoch_) return;
    // The local reference keeps the hook list alive while a hook replaces the set.
    const std::shared_ptr<const AnimatorController> keep = running_;
    const std::uint64_t epoch = epoch_;
    leaving_ = epoch;
    for (const auto& hook : keep->states()[static_cast<std::size_t>(state_)].behaviours) {
        hook->onStateExit(*this);
        if (interrupted(epoch)) break;
    }
    leaving_ = 0;
}

// Leaves the current state and enters the target, which may be the same state. Exit hooks run
// while the old state is still current, enter hooks after the new one is in place. If an exit hook
// interrupts, the switch is given up.
void Animator::switchTo(int target) {
    const std::uint64_t epoch = epoch_;
    const std::shared_ptr<const AnimatorController> keep = running_;
    runExitHooks();
    if (interrupted(epoch)) return;
    const std::uint64_t entered = ++epoch_;
    state_ = target;
    // Time beyond the transition point is not carried over: leaving at 1.05 for an exit at 1.0
    // still enters the target at 0.
    time_ = 0;
    fromEntry_ = true;
    for (const auto& hook : keep->states()[static_cast<std::size_t>(target)].behaviours) {
        hook->onStateEnter(*this);
        if (interrupted(entered)) return;
    }
}

// An active animator leaves its old state and starts the new set at once, even when it is the same
// set. An inactive one only stores it, and onEnable() starts it later.
void Animator::setController(std::shared_ptr<const AnimatorController> set) {
    if (isActiveAndEnabled() && !gameObject().destroying()) {
        runExitHooks();
        controller_ = std::move(set);
        // An exit hook may have switched the object off; then the set waits for activation.
        if (isActiveAndEnabled() && !gameObject().destroying()) {
            start();
            return;
        }
    } else {
        controller_ = std::move(set);
    }
    // With running_ empty, the getters answer from the new set's defaults and advance() has no
    // state to run.
    running_.reset();
    values_.clear();
    state_ = -1;
    ++epoch_;
}

void Animator::advance(float deltaTime) {
    if (state_ < 0) return;
    const AnimatorController* set = running_.get();
    const AnimatorState& state = set->states()[static_cast<std::size_t>(state_)];
    // A negative animator speed counts as 0, so state time does not run backwards.
    const double rate = speed > 0 ? static_cast<double>(speed) : 0.0;
    const double step = static_cast<double>(deltaTime) * rate * state.speed;
    // Written as a negation so that a NaN step stops here too. Transitions are not tested on a
    // frozen update either, so a trigger set meanwhile stays set until time moves.
    if (!(step > 0)) return;  // frozen: time scale, animator speed or state speed 0

    const double from = time_;
    time_ += step;
    const double to = time_;
    const bool fromEntry = fromEntry_;
    // Cleared before any game code runs, since a restart from a hook sets it to true again and
    // that must survive.
    fromEntry_ = false;
    const std::uint64_t epoch = epoch_;

    // Game code run by events and hooks may replace the set: `keep` holds this one alive
    // from the first call on.
    std::shared_ptr<const AnimatorController> keep;
    if (!state.events.empty() && !fireEvents(state, from, to, fromEntry, epoch, keep)) return;
    if (!state.behaviours.empty()) {
        // Taken only when there is something to call, so a state without events or hooks costs no
        // reference count change.
        if (!keep) keep = running_;
        for (const auto& hook : state.behaviours) {
            hook->onStateUpdate(*this);
            if (interrupted(epoch)) return;
        }
    }

    // Comes after the events and update hooks, so parameters they set can cause a transition in
    // this same update.
    const int chosen = chooseTransition(*set, from, to, fromEntry);
    if (chosen < 0) return;
    const AnimatorTransition& t = set->transitions()[static_cast<std::size_t>(chosen)];
    // Only the triggers tested by the transition taken are used up; others stay set. This precedes
    // the switch, so a trigger set again by an exit or enter hook is kept.
    for (const AnimatorCondition& c : t.conditions)
        if (c.mode == ConditionMode::TriggerSet) values_[static_cast<std::size_t>(c.parameter)].flag = false;
    switchTo(t.to);
}

// Returns false once a handler has interrupted the state, and advance() then drops the rest of its
// update. Events within a loop fire in list order.
bool Animator::fireEvents(const AnimatorState& state, double from, double to, bool fromEntry, std::uint64_t epoch,
                          std::shared_ptr<const AnimatorController>& keep) {
    // The window is (from, to], closed at 0 on entry so an event at 0 fires once.
    auto passed = [&](double at) { return (fromEntry ? at >= from : at > from) && at <= to; };
    auto fire = [&](const AnimationEvent& e) {
        if (!keep) keep = running_;
        const int called = gameObject().sendMessage(e.function, e.argument);
        if (interrupted(epoch)) return false;
        // Warns once per function name. The name is recorded even when no warning follows, so the
        // component search is not repeated every loop.
        if (called == 0 && !warnedEvents_.contains(e.function)) {
            warnedEvents_.insert(e.function);
            // A receiver whose argument did not fit has already been reported by the call.
            bool someoneHasIt = false;
            for (const auto& c : gameObject().components())
                if (const TypeInfo* info = TypeRegistry::instance().find(std::type_index(typeid(*c))))
                    someoneHasIt = someoneHasIt || info->operation(e.function) != nullptr;
            if (!someoneHasIt)
                log::warning("animation event '" + e.function + "' of state '" + state.name + "' (" +
                             running_->fileName() + "): no component of '" + gameObject().path() +
                             "' has that operation");
        }
        return true;
    };
    if (!state.loop) {
        for (const AnimationEvent& e : state.events)
            if (passed(e.time) && !fire(e)) return false;
        return true;
    }
    // Loop k plays its events at k * length + time. One loop either side of the computed
    // range absorbs rounding at loop boundaries; `passed` decides exactly.
    const double length = state.length;
    // With length 1 and a window from 0.9 to 1.2, the loops tried are 0 to 2, after the clamp
    // below. An event at 0.1 gives 0.1, 1.1 and 2.1, and only 1.1 lies inside. The length must be
    // above 0.
    long long first = static_cast<long long>(std::floor(from / length)) - 1;
    const long long last = static_cast<long long>(std::floor(to / length)) + 1;
    // After a very long step the earliest loops are skipped and the latest ones kept, which bounds
    // the calls made in one update.
    if (last - first > kMaxLoopsPerUpdate + 1) first = last - kMaxLoopsPerUpdate - 1;
    if (first < 0) first = 0;
    for (long long k = first; k <= last; ++k) {
        const double base = static_cast<double>(k) * length;
        for (const AnimationEvent& e : state.events)
            if (passed(base + e.time) && !fire(e)) return false;
    }
    return true;
}

// Works in lengths of the state, so 1 is one full play. Without looping, the exit time stays
// reached once passed, and the transition can wait for its conditions. With looping it counts only
// in the update that crosses it.
bool Animator::exitTimeReached(const AnimatorTransition& t, const AnimatorState& s, double from, double to,
                               bool fromEntry) const {
    const double lo = from / s.length;
    const double hi = to / s.length;
    const double e = t.exitTime;
    if (!s.loop) return hi >= e;
    // Above 1 it names one moment of one particular loop, so it is crossed once per entry.
    if (e > 1) return (fromEntry ? e >= lo : e > lo) && e <= hi;
    // Every loop passes e, e + 1, e + 2, ...: is one of them inside this update's window?
    double p = e + std::max(0.0, std::ceil(lo - e));
    // For e = 0.75 and a window from 1.6 to 1.8, p is 0.75 + 1 = 1.75, which is inside. Had the
    // window begun at exactly 1.75, the update before already counted that pass, so p moves on to
    // 2.75.
    if (!(fromEntry ? p >= lo : p > lo)) p += 1;
    return p <= hi;
}

// All conditions must hold, and an empty list holds. A transition with neither conditions nor an
// exit time is thus taken on the first update that reaches it.
bool Animator::conditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const ParameterValue& v = values_[static_cast<std::size_t>(c.parameter)];
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::IsTrue:
            case ConditionMode::TriggerSet: ok = v.flag; break;
            case ConditionMode::IsFalse: ok = !v.flag; break;
            case ConditionMode::Greater: ok = c.onInt ? v.integer > c.intThreshold : v.number > c.threshold; break;
            case ConditionMode::Less: ok = c.onInt ? v.integer < c.intThreshold : v.number < c.threshold; break;
            // Floats are compared exactly, with no tolerance.
            case ConditionMode::Equals: ok = c.onInt ? v.integer == c.intThreshold : v.number == c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

// Returns an index into the set's transitions, or -1. Those from any state are tried before the
// state's own, and the first match in list order wins.
int Animator::chooseTransition(const AnimatorController& set, double from, double to, bool fromEntry) const {
    const AnimatorState& state = set.states()[static_cast<std::size_t>(state_)];
    auto takes = [&](const AnimatorTransition& t) {
        if (t.hasExitTime && !exitTimeReached(t, state, from, to, fromEntry)) return false;
        return conditionsHold(t);
    };
    for (int i : set.anyStateTransitions()) {
        const AnimatorTransition& t = set.transitions()[static_cast<std::size_t>(i)];
        // Without this, a condition that stays true would enter the same state again on every
        // update.
        if (t.to == state_ && !t.canTransitionToSelf) continue;
        if (takes(t)) return i;
    }
    for (int i : state.transitions)
        if (takes(set.transitions()[static_cast<std::size_t>(i)])) return i;
    return -1;
}

// ---- parameters ----

int Animator::parameterIndex(std::string_view name, ParameterType type) const {
    // Looks in controller_, not running_, so parameters can be used before the animator has
    // started. Setters must then call prepareValues() before indexing values_.
    const AnimatorController* set = controller_.get();
    const int i = set ? set->findParameter(name) : -1;
    if (i >= 0 && set->parameters()[static_cast<std::size_t>(i)].type == type) return i;
    // Tested before the message is built, so a wrong name used every frame stays cheap. Only the
    // name is remembered, so a later mistake of another kind with it is silent.
    if (warnedNames_.contains(name)) return -1;
    std::string what;
    if (!set) what = "it has no animation set";
    else if (i < 0) what = "animation set '" + set->name() + "' has no parameter '" + std::string(name) + "'";
    else
        what = "parameter '" + std::string(name) + "' of animation set '" + set->name() + "' is a " +
               parameterTypeName(set->parameters()[static_cast<std::size_t>(i)].type) + ", not a " +
               parameterTypeName(type);
    warnOnce(name, "Animator on '" + gameObject().path() + "': " + parameterTypeName(type) + " '" +
                       std::string(name) + "' ignored: " + what);
    return -1;
}

void Animator::warnOnce(std::string_view name, const std::string& message) const {
    if (warnedNames_.contains(name)) return;
    warnedNames_.emplace(name);
    log::warning(message);
}

void Animator::prepareValues() {
    if (running_ == controller_) return;
    // Not started on this set yet (the animator is inactive): hold values for reading back.
    // Activation starts from the defaults again.
    running_ = controller_;
    values_.clear();
    // Callers have a valid parameter index by now, so the set is not null.
    for (const AnimatorParameter& p : running_->parameters()) values_.push_back(p.defaultValue);
    state_ = -1;
    ++epoch_;
}

void Animator::setBool(std::string_view name, bool value) {
    const int i = parameterIndex(name, ParameterType::Bool);
    if (i < 0) return;
    prepareValues();
    values_[static_cast<std::size_t>(i)].flag = value;
}

bool Animator::getBool(std::string_view name) const {
    const int i = parameterIndex(name, ParameterType::Bool);
    if (i < 0) return false;
    // A const getter cannot prepare the values, so it reads the default that preparing would have
    // stored.
    if (running_ != controller_) return controller_->parameters()[static_cast<std::size_t>(i)].defaultValue.flag;
    return values_[static_cast<std::size_t>(i)].flag;
}

void Animator::setFloat(std::string_view name, float value) {
    const int i = parameterIndex(name, ParameterType::Float);
    if (i < 0) return;
    prepareValues();
    values_[static_cast<std::size_t>(i)].number = value;
}

float Animator::getFloat(std::string_view name) const {
    const int i = parameterIndex(name, ParameterType::Float);
    if (i < 0) return 0;
    if (running_ != controller_) return controller_->parameters()[static_cast<std::size_t>(i)].defaultValue.number;
    return values_[static_cast<std::size_t>(i)].number;
}

void Animator::setInteger(std::string_view name, int value) {
    const int i = parameterIndex(name, ParameterType::Int);
    if (i < 0) return;
    prepareValues();
    values_[static_cast<std::size_t>(i)].integer = value;
}

int Animator::getInteger(std::string_view name) const {
    const int i = parameterIndex(name, ParameterType::Int);
    if (i < 0) return 0;
    if (running_ != controller_) return controller_->parameters()[static_cast<std::size_t>(i)].defaultValue.integer;
    return values_[static_cast<std::size_t>(i)].integer;
}

// The flag stays up until a transition that tests it is taken, resetTrigger() is called or the
// values return to their defaults. Setting it twice counts once.
void Animator::setTrigger(std::string_view name) {
    const int i = parameterIndex(name, ParameterType::Trigger);
    if (i < 0) return;
    prepareValues();
    values_[static_cast<std::size_t>(i)].flag = true;
}

void Animator::resetTrigger(std::string_view name) {
    const int i = parameterIndex(name, ParameterType::Trigger);
    if (i < 0) return;
    prepareValues();
    values_[static_cast<std::size_t>(i)].flag = false;
}

// ---- reading the state ----

const std::string& Animator::currentStateName() const {
    if (state_ < 0) return kNoState;
    return running_->states()[static_cast<std::size_t>(state_)].name;
}

// Counts whole plays and is not clamped: 5 seconds into a state of length 2 gives 2.5.
float Animator::normalizedTime() const {
    if (state_ < 0) return 0;
    return static_cast<float>(time_ / running_->states()[static_cast<std::size_t>(state_)].length);
}

bool Animator::isInState(std::string_view stateName) const {
    return state_ >= 0 && running_->states()[static_cast<std::size_t>(state_)].name == stateName;
}

// ---- AnimatorSystem ----

void AnimatorSystem::add(Animator& animator) {
    if (animator.system_) return;
    animator.system_ = this;
    animator.slot_ = static_cast<int>(list_.size());
    list_.push_back(&animator);
}

void AnimatorSystem::remove(Animator& animator) {
    if (animator.system_ != this) return;
    if (animator.slot_ >= 0) {
        // Only blanked, because update() may be walking the list and erasing would shift the
        // entries under it.
        list_[static_cast<std::size_t>(animator.slot_)] = nullptr;
        ++dead_;
    }
    animator.slot_ = -1;
    animator.system_ = nullptr;
}

// Closes the gaps in place and keeps the order: A, null, B becomes A in slot 0 and B in slot 1.
// Slots are renumbered because remove() finds its entry by them.
void AnimatorSystem::compact() {
    if (updating_ || dead_ == 0) return;
    std::size_t out = 0;
    for (Animator* a : list_) {
        if (!a) continue;
        a->slot_ = static_cast<int>(out);
        list_[out++] = a;
    }
    list_.resize(out);
    dead_ = 0;
}

void AnimatorSystem::update(float deltaTime) {
    if (updating_) return;  // a hook cannot run the whole system again
    compact();
    {
        struct Updating {
            bool& flag;
            explicit Updating(bool& f) : flag(f) { flag = true; }
            // Clears the flag even if a hook throws; otherwise later updates would return at once.
            ~Updating() { flag = false; }
        } updating(updating_);
        // Animators that become active during the update start advancing next time.
        const std::size_t n = list_.size();
        // Goes by index because add() may reallocate the list during the loop. Each entry is read
        // afresh, so an animator removed by an earlier one is skipped.
        for (std::size_t i = 0; i < n; ++i) {
            Animator* a = list_[i];
            if (a && !a->gameObject().destroying()) a->advance(deltaTime);
        }
    }
    // Runs after the block has cleared the flag, since compact() does nothing during an update.
    compact();
}

}  // namespace engine

GF_REGISTER_COMPONENT(engine::Animator, "Animator") {
    // Names the member itself, so a write through it bypasses setController() and runs no hooks.
    t.field("controller", &engine::Animator::controller_);
    t.field("speed", &engine::Animator::speed);
}
