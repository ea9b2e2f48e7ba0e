// Reading animation set files. Everything a designer can get wrong is caught here, at load,
// with the file and the place named, so the per-frame code never looks a name up.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <stdexcept>

#include "engine/animation/animator.hpp"
#include "engine/scene/assets.hpp"
#include "engine/scene/scene_file.hpp"

namespace engine {

// ---- state hook registry ----

// Filled by static initialisers before main and only read afterwards, by every world.
StateBehaviourRegistry& StateBehaviourRegistry::instance() {
    // A function-local static is built on the first call, so a static initialiser in another
    // source file can register a hook whatever order the files are initialised in.
    static StateBehaviourRegistry r;
    return r;
}

// Returns true on every path that does not throw, so a registration can be written as the
// initialiser of a static variable. From there a throw cannot be caught and ends the program at
// start-up, before any set is loaded.
bool StateBehaviourRegistry::add(std::string name, Factory factory) {
    if (name.empty()) throw std::logic_error("a state behaviour needs a name");
    if (factories_.count(name)) throw std::logic_error("state behaviour registered twice: " + name);
    factories_.emplace(std::move(name), std::move(factory));
    return true;
}

bool StateBehaviourRegistry::contains(std::string_view name) const {
    return factories_.count(std::string(name)) > 0;
}

// Runs the factory on each call, so every caller owns a fresh hook. An unknown name gives null
// instead of throwing, and readState turns that into an error naming the state.
std::unique_ptr<StateBehaviour> StateBehaviourRegistry::create(std::string_view name) const {
    auto it = factories_.find(std::string(name));
    return it == factories_.end() ? nullptr : it->second();
}

std::vector<std::string> StateBehaviourRegistry::names() const {
    std::vector<std::string> out;
    for (auto& [name, f] : factories_) out.push_back(name);
    // Sorted so that the result does not depend on the container's own order.
    std::sort(out.begin(), out.end());
    return out;
}

const char* parameterTypeName(ParameterType type) {
    switch (type) {
        case ParameterType::Bool: return "bool";
        case ParameterType::Float: return "float";
        case ParameterType::Int: return "int";
        case ParameterType::Trigger: return "trigger";
    }
    // Reached only for a value outside the enumerators; every named type returns above.
    return "?";
}

// ---- loading ----

namespace {

// Accepted as the "from" of a transition and refused as a "to" or as the name of a state, so it
// can never mean two things.
constexpr std::string_view kAny = "Any";

// Builds messages "animations/x.json: state 'Idle': event 2: ...".
struct Where {
    // The path to the place being read. at() returns a longer copy and leaves the original alone,
    // so one parent can label each of its children in turn.
    std::string text;
    Where at(const std::string& more) const { return {text + ": " + more}; }
    // Being noreturn, it lets callers carry on as if the check had passed: required() dereferences
    // its pointer right after it, and readArgument needs no return in its default branch.
    [[noreturn]] void fail(const std::string& what) const { throw LoadError(text + ": " + what); }
};

std::string inQuotes(std::string_view s) { return "'" + std::string(s) + "'"; }

// Turns a misspelt optional key into an error instead of a silently kept default. obj must already
// be known to be an object, so callers test that first.
void checkKeys(const json::Value& obj, std::initializer_list<std::string_view> allowed, const Where& w) {
    for (auto& [key, value] : obj.asObject())
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
            std::string list;
            // The first key gets only an opening quote and later ones a comma as well, so name and
            // type are listed as "name", "type".
            for (auto k : allowed) list += (list.empty() ? "\"" : ", \"") + std::string(k) + "\"";
            w.fail("unknown key \"" + key + "\" (expected " + list + ")");
        }
}

const json::Value& requireObject(const json::Value& v, const Where& w, const char* what) {
    if (!v.isObject()) w.fail(std::string(what) + " must be a JSON object, found " + json::typeName(v.type()));
    return v;
}

std::string aType(json::Type type) {
    const std::string name = json::typeName(type);
    return (type == json::Type::Array || type == json::Type::Object ? "an " : "a ") + name;
}

// Absent gives null and the caller keeps its default, but a key that is present with the wrong
// type is an error. An explicit null counts as the wrong type: "speed": null fails and does not
// mean the default speed.
const json::Value* optional(const json::Value& obj, const char* key, json::Type type, const Where& w) {
    const json::Value* v = obj.find(key);
    if (!v) return nullptr;
    if (v->type() != type)
        w.fail("\"" + std::string(key) + "\" must be " + aType(type) + ", found " + json::typeName(v->type()));
    return v;
}

// The reference points into obj, so it is good only as long as the document is. requireName
// returns a copy for that reason of lifetime.
const json::Value& required(const json::Value& obj, const char* key, json::Type type, const Where& w) {
    const json::Value* v = optional(obj, key, type, w);
    if (!v) w.fail("\"" + std::string(key) + "\" is missing");
    return *v;
}

std::string requireName(const json::Value& obj, const char* key, const Where& w) {
    const std::string& s = required(obj, key, json::Type::String, w).asString();
    if (s.empty()) w.fail("\"" + std::string(key) + "\" is empty");
    return s;
}

int toInt(const json::Value& v, const std::string& what, const Where& w) {
    if (!v.isNumber()) w.fail(what + " must be a whole number, found " + json::typeName(v.type()));
    double d = v.asNumber();
    // The range is tested before the cast because converting a double that does not fit an int is
    // undefined. 2147483647 passes; 2147483648 and 2.5 are both refused.
    if (!v.isIntegral() || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        w.fail(what + " must be a whole number, found " + (v.numberText().empty() ? std::to_string(d) : v.numberText()));
    return static_cast<int>(d);
}

float toFloat(const json::Value& v, const std::string& what, const Where& w) {
    if (!v.isNumber()) w.fail(what + " must be a number, found " + json::typeName(v.type()));
    double d = v.asNumber();
    // Both tests are needed: a NaN compares false with the limit and would slip past the second
    // one, while 1e39 is finite as a double but too large for a float.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) w.fail(what + " is out of range");
    return static_cast<float>(d);
}

// Prefers the number's own text, so a message shows what the designer typed; std::to_string would
// turn 0.5 into 0.500000.
std::string numberText(const json::Value& v) {
    return v.numberText().empty() ? std::to_string(v.asNumber()) : v.numberText();
}

AnimatorParameter readParameter(const json::Value& spec, const Where& w) {
    requireObject(spec, w, "a parameter");
    checkKeys(spec, {"name", "type", "default"}, w);
    AnimatorParameter p;
    p.name = requireName(spec, "name", w);
    // The type is settled before "default" is looked at, since it decides which values are legal
    // there. The order of the keys in the file does not matter.
    const std::string& type = required(spec, "type", json::Type::String, w).asString();
    if (type == "bool") p.type = ParameterType::Bool;
    else if (type == "float") p.type = ParameterType::Float;
    else if (type == "int") p.type = ParameterType::Int;
    else if (type == "trigger") p.type = ParameterType::Trigger;
    else w.fail("unknown type \"" + type + "\" (expected \"bool\", \"float\", \"int\" or \"trigger\")");
    // Uses find and not optional(), because the JSON type to expect depends on p.type. Without a
    // "default" the value AnimatorParameter starts with is kept.
    if (const json::Value* d = spec.find("default")) {
        switch (p.type) {
            case ParameterType::Bool:
                if (!d->isBool()) w.fail(std::string("\"default\" of a bool must be true or false, found ") + json::typeName(d->type()));
                p.defaultValue.flag = d->asBool();
                break;
            case ParameterType::Float: p.defaultValue.number = toFloat(*d, "\"default\"", w); break;
            case ParameterType::Int: p.defaultValue.integer = toInt(*d, "\"default\" of an int", w); break;
            // Any default on a trigger is refused, even false.
            case ParameterType::Trigger: w.fail("a trigger has no \"default\": it starts cleared");
        }
    }
    return p;
}

Arg readArgument(const json::Value& v, const Where& w) {
    switch (v.type()) {
        case json::Type::Bool: return v.asBool();
        case json::Type::String: return v.asString();
        case json::Type::Number:
            // The number itself picks the type: 3 becomes an int and 2.5 a float. A whole number
            // beyond the int range is an error and does not fall back to float.
            if (v.isIntegral()) return toInt(v, "\"arg\"", w);
            return toFloat(v, "\"arg\"", w);
        default:
            w.fail(std::string("\"arg\" must be a bool, a number or a string, found ") + json::typeName(v.type()));
    }
}

// Expects spec to be an object whose keys are already checked, and leaves the name and the
// transitions for fromJson to fill in. The length is read first because event times are tested
// against it.
AnimatorState readState(const json::Value& spec, const Where& w) {
    AnimatorState s;
    s.length = toFloat(required(spec, "length", json::Type::Number, w), "\"length\"", w);
    // Tested after narrowing to float, so a tiny positive length such as 1e-60, which becomes 0 as
    // a float, is refused too.
    if (!(s.length > 0)) w.fail("\"length\" must be above 0 seconds, found " + numberText(*spec.find("length")));
    if (auto* v = optional(spec, "speed", json::Type::Number, w)) {
        s.speed = toFloat(*v, "\"speed\"", w);
        // Zero is accepted; only a negative speed fails.
        if (s.speed < 0) w.fail("\"speed\" cannot be negative, found " + numberText(*v));
    }
    if (auto* v = optional(spec, "loop", json::Type::Bool, w)) s.loop = v->asBool();
    if (auto* list = optional(spec, "behaviours", json::Type::Array, w)) {
        const auto& registry = StateBehaviourRegistry::instance();
        for (std::size_t i = 0; i < list->size(); ++i) {
            const json::Value& b = list->asArray()[i];
            if (!b.isString())
                w.fail("\"behaviours\" element " + std::to_string(i + 1) + " must be a string, found " + json::typeName(b.type()));
            // Two states that list the same behaviour get separate hook objects, while copies of
            // one AnimatorState share theirs through the shared_ptr.
            auto hook = registry.create(b.asString());
            if (!hook) w.fail("no state behaviour named " + inQuotes(b.asString()));
            // behaviourNames and behaviours grow together, so the same index in both refers to the
            // same hook.
            s.behaviourNames.push_back(b.asString());
            s.behaviours.push_back(std::shared_ptr<StateBehaviour>(std::move(hook)));
        }
    }
    if (auto* list = optional(spec, "events", json::Type::Array, w)) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            Where ew = w.at("event " + std::to_string(i + 1));
            const json::Value& e = requireObject(list->asArray()[i], ew, "an event");
            checkKeys(e, {"time", "function", "arg"}, ew);
            AnimationEvent ev;
            const json::Value& t = required(e, "time", json::Type::Number, ew);
            ev.time = toFloat(t, "\"time\"", ew);
            // Both ends are allowed. In a clip of length 1.2 an event at 1.2 passes, since both
            // numbers are rounded to the same float before they are compared.
            if (ev.time < 0 || ev.time > s.length)
                ew.fail("\"time\" " + numberText(t) + " is outside the clip (0 to " + numberText(*spec.find("length")) + " seconds)");
            ev.function = requireName(e, "function", ew);
            if (auto* a = e.find("arg")) ev.argument = readArgument(*a, ew);
            s.events.push_back(std::move(ev));
        }
        // Stable, so events with equal times keep their order in the file. It runs after the loop,
        // which lets the messages above count events as the designer wrote them.
        std::stable_sort(s.events.begin(), s.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    return s;
}

AnimatorCondition readCondition(const json::Value& spec, const AnimatorController& set, const Where& w) {
    requireObject(spec, w, "a condition");
    checkKeys(spec, {"parameter", "is", "greater", "less", "equals"}, w);
    AnimatorCondition c;
    const std::string name = requireName(spec, "parameter", w);
    // The condition stores the parameter's index, not its name, so all parameters must be in the
    // set before any condition is read.
    c.parameter = set.findParameter(name);
    if (c.parameter < 0) w.fail("no parameter named " + inQuotes(name));
    const AnimatorParameter& p = set.parameters()[static_cast<std::size_t>(c.parameter)];
    const std::string typed = std::string(parameterTypeName(p.type)) + " " + inQuotes(name);

    const char* op = nullptr;
    // Finds the one test key in use. With both "greater" and "less" present, the second one found
    // is reported along with the first; op stays null when there is none.
    for (const char* key : {"is", "greater", "less", "equals"})
        if (spec.find(key)) {
            if (op) w.fail(std::string("a condition takes one test, found \"") + op + "\" and \"" + key + "\"");
            op = key;
        }
    const std::string o = op ? op : "";
    switch (p.type) {
        case ParameterType::Trigger:
            if (op) w.fail("the condition on " + typed + " takes no \"" + o + "\": a trigger condition holds while it is set");
            c.mode = ConditionMode::TriggerSet;
            break;
        case ParameterType::Bool: {
            // Fails for a missing test as well as for a wrong one, so the find on the next line
            // cannot return null.
            if (o != "is") w.fail("the condition on " + typed + " needs \"is\": true or false" + (op ? ", not \"" + o + "\"" : ""));
            const json::Value& v = *spec.find("is");
            if (!v.isBool()) w.fail(std::string("\"is\" must be true or false, found ") + json::typeName(v.type()));
            c.mode = v.asBool() ? ConditionMode::IsTrue : ConditionMode::IsFalse;
            break;
        }
        case ParameterType::Float:
        case ParameterType::Int: {
            if (!op || o == "is")
                w.fail("the condition on " + typed + " needs one of \"greater\", \"less\" or \"equals\"" +
                       (op ? ", not \"is\"" : ""));
            // "is" and a missing test were refused just above, so whatever is neither "greater"
            // nor "less" here must be "equals".
            c.mode = o == "greater" ? ConditionMode::Greater : o == "less" ? ConditionMode::Less : ConditionMode::Equals;
            const json::Value& v = *spec.find(op);
            c.onInt = p.type == ParameterType::Int;
            // onInt tells which of the two thresholds was filled. An int parameter needs a whole
            // threshold: "greater": 2.5 is refused for an int but fine for a float.
            if (c.onInt) c.intThreshold = toInt(v, "\"" + o + "\" for " + typed, w);
            else c.threshold = toFloat(v, "\"" + o + "\"", w);
            break;
        }
    }
    return c;
}

}  // namespace

// Returns the position in parameters_, or -1 when the name is unknown; callers test for a negative
// result before indexing.
int AnimatorController::findParameter(std::string_view name) const {
    auto it = parameterIndex_.find(name);
    return it == parameterIndex_.end() ? -1 : it->second;
}

int AnimatorController::findState(std::string_view name) const {
    auto it = stateIndex_.find(name);
    return it == stateIndex_.end() ? -1 : it->second;
}

// The sections are read in order of dependence: conditions need the parameters, and the default
// state and transitions need the states. Any error throws, so a half-filled set never reaches the
// caller.
AnimatorController AnimatorController::fromJson(const json::Value& doc, const std::string& displayName) {
    AnimatorController set;
    set.fileName_ = displayName;
    {
        std::string n = displayName;
        const std::string prefix = std::string(kFolder) + "/";
        // Cuts the folder and the extension but keeps subfolders: npc/wolf.json inside kFolder is
        // named npc/wolf. This short form is what FieldTraits writes into a scene. The strict size
        // tests keep the name from being cut down to nothing.
        if (n.size() > prefix.size() && n.compare(0, prefix.size(), prefix) == 0) n = n.substr(prefix.size());
        if (n.size() > 5 && n.compare(n.size() - 5, 5, ".json") == 0) n.resize(n.size() - 5);
        set.name_ = n;
    }
    const Where file{displayName};
    if (!doc.isObject()) file.fail(std::string("an animation set must be a JSON object, found ") + json::typeName(doc.type()));
    checkKeys(doc, {"parameters", "defaultState", "states", "transitions"}, file);

    if (auto* list = optional(doc, "parameters", json::Type::Array, file)) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            const json::Value& spec = list->asArray()[i];
            Where w = file.at("parameter " + std::to_string(i + 1));
            // Labels errors with the parameter's name when it can be read, and with its number
            // otherwise. This comes before validation, so it has to test the types itself.
            if (spec.isObject())
                if (auto* n = spec.find("name"); n && n->isString()) w = file.at("parameter " + inQuotes(n->asString()));
            AnimatorParameter p = readParameter(spec, w);
            if (set.parameterIndex_.count(p.name)) w.fail("a second parameter with this name");
            // The index is the size before the push, which is where the parameter will land. The
            // name is copied into the map before p is moved from.
            set.parameterIndex_.emplace(p.name, static_cast<int>(set.parameters_.size()));
            set.parameters_.push_back(std::move(p));
        }
    }

    const json::Value& states = required(doc, "states", json::Type::Array, file);
    if (states.size() == 0) file.fail("\"states\" is empty: an animation set needs at least one state");
    for (std::size_t i = 0; i < states.size(); ++i) {
        const json::Value& spec = states.asArray()[i];
        Where w = file.at("state " + std::to_string(i + 1));
        requireObject(spec, w, "a state");
        std::string name = requireName(spec, "name", w);
        w = file.at("state " + inQuotes(name));
        checkKeys(spec, {"name", "length", "speed", "loop", "behaviours", "events"}, w);
        if (name == kAny) w.fail("\"Any\" is reserved for transitions from any state");
        if (set.stateIndex_.count(name)) w.fail("a second state with this name");
        AnimatorState s = readState(spec, w);
        s.name = std::move(name);
        set.stateIndex_.emplace(s.name, static_cast<int>(set.states_.size()));
        set.states_.push_back(std::move(s));
    }

    // Without this key defaultState_ keeps its initial value. The lookup has to follow the loop
    // above, which fills stateIndex_.
    if (auto* d = optional(doc, "defaultState", json::Type::String, file)) {
        set.defaultState_ = set.findState(d->asString());
        if (set.defaultState_ < 0) file.fail("\"defaultState\": no state named " + inQuotes(d->asString()));
    }

    if (auto* list = optional(doc, "transitions", json::Type::Array, file)) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            const json::Value& spec = list->asArray()[i];
            Where w = file.at("transition " + std::to_string(i + 1));
            requireObject(spec, w, "a transition");
            {
                // Only improves the label, so missing or mistyped ends are passed over here and
                // reported by requireName below. The number stays in the label because several
                // transitions may join the same two states.
                auto* f = spec.find("from");
                auto* t = spec.find("to");
                if (f && f->isString() && t && t->isString())
                    w = file.at("transition " + std::to_string(i + 1) + " (" + f->asString() + " -> " + t->asString() + ")");
            }
            checkKeys(spec, {"from", "to", "conditions", "exitTime", "canTransitionToSelf"}, w);
            AnimatorTransition t;
            const std::string from = requireName(spec, "from", w);
            const std::string to = requireName(spec, "to", w);
            if (from == kAny) {
                t.from = AnimatorTransition::kAnyState;
            } else {
                t.from = set.findState(from);
                if (t.from < 0) w.fail("\"from\": no state named " + inQuotes(from));
            }
            if (to == kAny) w.fail("\"to\" cannot be \"Any\"");
            t.to = set.findState(to);
            if (t.to < 0) w.fail("\"to\": no state named " + inQuotes(to));
            if (auto* conds = optional(spec, "conditions", json::Type::Array, w))
                for (std::size_t c = 0; c < conds->size(); ++c)
                    t.conditions.push_back(readCondition(conds->asArray()[c], set, w.at("condition " + std::to_string(c + 1))));
            if (auto* e = optional(spec, "exitTime", json::Type::Number, w)) {
                // The flag tells an exit time of 0, which is legal, from no exit time at all.
                t.hasExitTime = true;
                t.exitTime = toFloat(*e, "\"exitTime\"", w);
                if (t.exitTime < 0) w.fail("\"exitTime\" cannot be negative, found " + numberText(*e));
            }
            if (auto* s = optional(spec, "canTransitionToSelf", json::Type::Bool, w)) {
                if (t.from != AnimatorTransition::kAnyState)
                    w.fail("\"canTransitionToSelf\" is for transitions from \"Any\"; a state's own transition to itself always restarts it");
                t.canTransitionToSelf = s->asBool();
            }
            // An empty "conditions" array counts as having none, so it fails here too unless there
            // is an exit time.
            if (t.conditions.empty() && !t.hasExitTime)
                w.fail("a transition needs \"conditions\" or an \"exitTime\"; without either it would be taken at once");
            // Taken before the push, so it is this transition's place in transitions_. Each index
            // goes into exactly one list, anyState_ or that of its source state, and each list
            // keeps the order of the file.
            const int index = static_cast<int>(set.transitions_.size());
            if (t.from == AnimatorTransition::kAnyState) set.anyState_.push_back(index);
            else set.states_[static_cast<std::size_t>(t.from)].transitions.push_back(index);
            set.transitions_.push_back(std::move(t));
        }
    }
    return set;
}

// ---- the reflected field ----

void FieldTraits<std::shared_ptr<const AnimatorController>>::read(const json::Value& v,
                                                                  std::shared_ptr<const AnimatorController>& out,
                                                                  LoadContext& ctx) {
    // A JSON null clears the field, matching what write produces for an empty pointer.
    if (v.isNull()) {
        out.reset();
        return;
    }
    if (!v.isString()) throw FieldError(std::string("expected the name of an animation set or null, found ") + json::typeName(v.type()));
    const std::string& name = v.asString();
    // The empty test must come first, as front() on an empty string is undefined. Two dots are
    // refused anywhere in the name, so a..b fails as well.
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/')
        throw FieldError("not an animation set name: '" + name + "'");
    try {
        // out is assigned only if get returns, so a failed load leaves the field as it was. Only
        // LoadError is turned into a FieldError, with its text kept; other exceptions pass
        // through.
        out = ctx.world().assets().get<AnimatorController>(name);
    } catch (const LoadError& e) {
        throw FieldError(std::string("animation set '") + name + "': " + e.what());
    }
}

json::Value FieldTraits<std::shared_ptr<const AnimatorController>>::write(const std::shared_ptr<const AnimatorController>& set) {
    if (!set) return nullptr;
    // Writes the short name without folder or extension, the same form that read hands to the
    // assets.
    return set->name();
}

}  // namespace engine
