#pragma once
// Animation state machines: an animation set (AnimatorController, a data asset), the
// Animator component that runs one per unit, the state hooks game code attaches to
// states, and the system that advances every animator once per frame.
//
// There is no skeletal playback in the headless engine: a state stands for a clip of a
// given length, and what the game sees is the state machine itself (which state, how far
// into the clip, the hooks and the animation events).
//
// ---- Animation set files: content/animations/NAME.json ----
//
//   {
//     "parameters": [
//       {"name": "Movimiento", "type": "float", "default": 0},
//       {"name": "Vivo",       "type": "bool",  "default": true},
//       {"name": "Combo",      "type": "int"},
//       {"name": "Atack1",     "type": "trigger"}
//     ],
//     "defaultState": "Idle",
//     "states": [
//       {"name": "Idle", "length": 1.2, "loop": true, "behaviours": ["IdleBehaviour"]},
//       {"name": "Run",  "length": 0.8, "loop": true, "speed": 1.5,
//        "events": [{"time": 0.2, "function": "ParticulaPolvo"},
//                   {"time": 0.6, "function": "ParticulaPolvo"}]},
//       {"name": "Hit1", "length": 0.5, "behaviours": ["AtackBehaviour"],
//        "events": [{"time": 0.1, "function": "SwitchOn",  "arg": "Sword/Hitbox"},
//                   {"time": 0.3, "function": "SwitchOff", "arg": "Sword/Hitbox"}]},
//       {"name": "Dead", "length": 2}
//     ],
//     "transitions": [
//       {"from": "Any",  "to": "Dead", "conditions": [{"parameter": "Vivo", "is": false}]},
//       {"from": "Idle", "to": "Run",  "conditions": [{"parameter": "Movimiento", "greater": 0.1}]},
//       {"from": "Run",  "to": "Idle", "conditions": [{"parameter": "Movimiento", "less": 0.1}]},
//       {"from": "Idle", "to": "Hit1", "conditions": [{"parameter": "Atack1"}]},
//       {"from": "Hit1", "to": "Idle", "exitTime": 1}
//     ]
//   }
//
// Top level: "states" (required, at least one); "parameters", "defaultState" (the first
// state when absent) and "transitions" are optional. Every key is checked: an unknown key,
// a wrong type, an unknown state, parameter or hook name is a LoadError naming the file
// and the parameter, state, event, transition or condition.
//
// Parameter: "name" (unique), "type" one of "bool", "float", "int", "trigger", and an
// optional "default" of that type (false / 0 when absent; triggers have none and start
// cleared).
//
// State: "name" (unique; "Any" is reserved), "length" of the clip in seconds (> 0),
// optional "speed" multiplier (>= 0, default 1), "loop" (default false), "behaviours"
// (names of registered state hooks, run in the order listed) and "events".
//   Event: "time" in seconds within the clip (0 to "length"), "function" (the name of an
//   operation called with sendMessage on the animator's object) and an optional "arg":
//   true/false pass a bool, a string passes a string, a number written without fraction
//   or exponent (2) passes an int, any other number (2.0, 0.5) a float. An operation taking
//   a float accepts a whole number as well.
//
// Transition: "from" (a state, or "Any" for any state), "to" (a state), and "conditions"
// and/or "exitTime"; a transition with neither is an error. All conditions must hold and
// the exit time must have been reached.
//   Condition: {"parameter": P} plus, by P's type,
//     bool:      "is": true | false
//     float/int: exactly one of "greater": N, "less": N, "equals": N (N whole for an int)
//     trigger:   nothing more: the trigger is set.
//   "exitTime" is a fraction of the clip: 1 is the end of the clip, 0.5 its middle. A
//   transition with only an exit time is an "end of clip" transition. On a clip that does
//   not loop the exit time is reached once the played fraction is at least exitTime. On a
//   looping clip an exit time up to 1 is reached each time a loop passes it (so exitTime 1
//   means "at the end of any loop"); an exit time above 1 is reached once, when the played
//   fraction passes it.
//   "canTransitionToSelf" (Any transitions only, default false): without it an Any
//   transition is skipped while its target is already the current state, so a held bool
//   does not restart the state every frame.
//
// ---- How an animator runs ----
//
// Once per frame, after every component's update and the routines, AnimatorSystem advances
// each active animator by deltaTime x Animator::speed x the state's speed; game time is
// scaled, so a time scale of 0 freezes every animator. An update that does not advance the
// time (time scale, animator speed or state speed 0) does nothing at all: no events, no
// hooks, no transitions; triggers set meanwhile wait.
// An update that advances does, in order:
//   1. animation events whose time the playback passed during this update, in time order
//      (an event at 0 fires on the first update after the state was entered; a looping clip
//      fires its events again on every loop, for at most kMaxLoopsPerUpdate loops);
//   2. the current state's update hooks (onStateUpdate), in the order listed;
//   3. transitions: the Any transitions first, then the current state's, each group in file
//      order; the first whose conditions and exit time hold is taken, and the triggers its
//      conditions name are cleared. At most one transition is taken per update. Taking it
//      calls the old state's exit hooks, then switches instantly (no blending) to the new
//      state at time 0, then calls the new state's enter hooks.
// So a state's update hooks never run in the update that entered it; they run from the
// next update on, every update while the state is current. The rest of the frame's time is
// not carried into the new state: it starts playing in the next update. Triggers stay set
// until a transition uses them or resetTrigger clears them. An animator that becomes
// active during the animators' own update starts advancing in the next frame.
//
// Activation: each time the animator becomes active and enabled it starts afresh: its set's
// default parameter values, the default state at time 0, and the default state's enter
// hooks. Parameters set while the animator is inactive are therefore lost when it becomes
// active. Switching the animator off calls no exit hooks; the unit's state is dropped.
//
// Hooks and events may switch the animator's object off, destroy it, replace its set or
// fire triggers; the current update stops as soon as the animator is switched off,
// destroyed or restarted, and a trigger fired goes into this update's transition check.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/scene/arg.hpp"
#include "engine/core/json.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/world.hpp"

namespace engine {

class Animator;
class AnimatorSystem;

// ---- state hooks ----

// Game code attached to animation states. One object serves every animator that uses the
// set, so hooks keep no state of their own: they reach the unit through
// animator.gameObject().
class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;
    virtual void onStateEnter(Animator&) {}
    virtual void onStateUpdate(Animator&) {}
    virtual void onStateExit(Animator&) {}
};

// Hook types by the name animation set files use. Filled by GF_REGISTER_STATE_BEHAVIOUR
// before main runs and only read afterwards.
class StateBehaviourRegistry {
public:
    using Factory = std::function<std::unique_ptr<StateBehaviour>()>;
    static StateBehaviourRegistry& instance();
    // Throws std::logic_error when the name is taken.
    bool add(std::string name, Factory factory);
    bool contains(std::string_view name) const;
    // nullptr for an unknown name.
    std::unique_ptr<StateBehaviour> create(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    std::unordered_map<std::string, Factory> factories_;
};

// In the hook's .cpp, at global scope:
//   GF_REGISTER_STATE_BEHAVIOUR(gatefall::IdleBehaviour, "IdleBehaviour");
#define GF_REGISTER_STATE_BEHAVIOUR(Type, Name)                                                  \
    namespace {                                                                                  \
    [[maybe_unused]] const bool GF_CONCAT(gfStateBehaviour_, __LINE__) =                         \
        ::engine::StateBehaviourRegistry::instance().add(                                        \
            Name, [] { return std::unique_ptr<::engine::StateBehaviour>(std::make_unique<Type>()); }); \
    }                                                                                            \
    static_assert(std::is_base_of_v<::engine::StateBehaviour, Type>, "a state behaviour derives from engine::StateBehaviour")

// ---- the animation set ----

namespace detail {
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
template <class V>
using StringMap = std::unordered_map<std::string, V, StringHash, std::equal_to<>>;
using StringSet = std::unordered_set<std::string, StringHash, std::equal_to<>>;
}  // namespace detail

enum class ParameterType { Bool, Float, Int, Trigger };
const char* parameterTypeName(ParameterType type);

// A parameter's value; which member counts follows the parameter's type (bool and trigger
// use `flag`).
struct ParameterValue {
    float number = 0;
    int integer = 0;
    bool flag = false;
};

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Float;
    ParameterValue defaultValue;
};

enum class ConditionMode { IsTrue, IsFalse, Greater, Less, Equals, TriggerSet };

struct AnimatorCondition {
    int parameter = -1;  // index into the set's parameters
    ConditionMode mode = ConditionMode::TriggerSet;
    bool onInt = false;     // Greater/Less/Equals compare intThreshold, else threshold
    float threshold = 0;
    int intThreshold = 0;
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;  // state index, or kAnyState
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;  // fraction of the clip
    bool canTransitionToSelf = false;
};

struct AnimationEvent {
    float time = 0;  // seconds within the clip
    std::string function;
    Arg argument;
};

struct AnimatorState {
    std::string name;
    float length = 1;  // seconds
    float speed = 1;
    bool loop = false;
    std::vector<std::string> behaviourNames;
    std::vector<std::shared_ptr<StateBehaviour>> behaviours;
    std::vector<AnimationEvent> events;  // by time; equal times keep file order
    std::vector<int> transitions;        // indices into the set's transitions, file order
};

class AnimatorController {
public:
    static constexpr const char* kFolder = "animations";

    // Reads an animation set file (format at the top of this header). `displayName` is
    // the file as messages name it, "animations/warrior.json"; the set's name is the file
    // name without folder and extension.
    static AnimatorController fromJson(const json::Value& doc, const std::string& displayName);

    const std::string& name() const { return name_; }
    const std::string& fileName() const { return fileName_; }
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorState>& states() const { return states_; }
    const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
    const std::vector<int>& anyStateTransitions() const { return anyState_; }
    int defaultState() const { return defaultState_; }
    // -1 when absent.
    int findParameter(std::string_view name) const;
    int findState(std::string_view name) const;

private:
    std::string name_;
    std::string fileName_;
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;
    std::vector<int> anyState_;
    int defaultState_ = 0;
    detail::StringMap<int> parameterIndex_;
    detail::StringMap<int> stateIndex_;
};

// ---- the component ----

class Animator : public Component {
public:
    // At most this many loops of a looping clip fire their events in one update; a frame
    // that spans more (a tiny clip at high speed) skips the oldest.
    static constexpr int kMaxLoopsPerUpdate = 16;

    // Playback speed of the whole animator (designer setting); negative counts as 0.
    float speed = 1;

    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }
    // Replaces the animation set. On an active animator the current state's exit hooks
    // run, then the new set starts as on activation: its default parameter values, its
    // default state at time 0 and that state's enter hooks. This happens even when the
    // set is the one already running. On an inactive animator the set is only stored.
    // nullptr leaves the animator without a set: it does nothing until given one.
    void setController(std::shared_ptr<const AnimatorController> set);

    // Parameters by name. A name the set does not have as a parameter of that type is
    // logged once per animator and name and ignored (getters give false / 0).
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;
    void setInteger(std::string_view name, int value);
    int getInteger(std::string_view name) const;
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);

    // The current state's name, "" before the animator has started or without a set.
    const std::string& currentStateName() const;
    // Seconds played in the current state divided by its clip length: 0 on entry, 1 at the
    // end of the clip. It goes on counting past 1: loops of a looping clip (2.5 is halfway
    // through the third loop), the held last frame of one that does not loop.
    float normalizedTime() const;
    bool isInState(std::string_view stateName) const;

    void onEnable() override;
    void onDisable() override;
    ~Animator() override;

    // Engine use: one update of `deltaTime` game seconds (AnimatorSystem calls it).
    void advance(float deltaTime);

private:
    GF_REFLECTED;
    friend class AnimatorSystem;

    void start();
    void switchTo(int state);
    void runExitHooks();
    bool fireEvents(const AnimatorState& state, double from, double to, bool fromEntry, std::uint64_t epoch,
                    std::shared_ptr<const AnimatorController>& keep);
    int chooseTransition(const AnimatorController& set, double from, double to, bool fromEntry) const;
    bool conditionsHold(const AnimatorTransition& t) const;
    bool exitTimeReached(const AnimatorTransition& t, const AnimatorState& s, double from, double to,
                         bool fromEntry) const;
    bool interrupted(std::uint64_t epoch) const;
    void prepareValues();
    int parameterIndex(std::string_view name, ParameterType type) const;
    void warnOnce(std::string_view name, const std::string& message) const;

    std::shared_ptr<const AnimatorController> controller_;
    // The set whose parameters and state are running (equal to controller_ once started).
    std::shared_ptr<const AnimatorController> running_;
    std::vector<ParameterValue> values_;
    int state_ = -1;
    double time_ = 0;       // seconds played in the current state, not wrapped by loops
    bool fromEntry_ = true;  // no time has passed since the state was entered
    // Bumped whenever the running state is abandoned (switch, restart, switch-off), so an
    // update can tell that a hook or event pulled the rug from under it.
    std::uint64_t epoch_ = 1;
    std::uint64_t leaving_ = 0;  // epoch whose state is running its exit hooks
    AnimatorSystem* system_ = nullptr;
    int slot_ = -1;
    mutable detail::StringSet warnedNames_;
    detail::StringSet warnedEvents_;
};

// ---- the frame service ----

class AnimatorSystem : public System {
public:
    explicit AnimatorSystem(World& world) : world_(world) {}
    // Advances every registered animator by the frame's game time.
    void lateUpdate() override { update(world_.time().deltaTime); }
    // Advances every registered animator by `deltaTime` game seconds.
    void update(float deltaTime);
    std::size_t animatorCount() const { return list_.size() - dead_; }

private:
    friend class Animator;
    void add(Animator& animator);
    void remove(Animator& animator);
    void compact();

    World& world_;
    std::vector<Animator*> list_;
    std::size_t dead_ = 0;
    bool updating_ = false;
};

// ---- the reflected field ----

// An animation set in a data file is its name, loaded from content/animations/NAME.json;
// null for none. Copies share the set.
template <>
struct FieldTraits<std::shared_ptr<const AnimatorController>> {
    static const char* name() { return "animation set"; }
    static void read(const json::Value& v, std::shared_ptr<const AnimatorController>& out, LoadContext& ctx);
    static void copy(const std::shared_ptr<const AnimatorController>& from,
                     std::shared_ptr<const AnimatorController>& to, const CopyMap&) {
        to = from;
    }
    static json::Value write(const std::shared_ptr<const AnimatorController>& set);
};

}  // namespace engine
