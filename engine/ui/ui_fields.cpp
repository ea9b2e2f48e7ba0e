// Button bindings and the widget field types, as data files write them.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene/assets.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/ui/ui.hpp"
#include "engine/scene/world.hpp"

namespace engine {

// ---- Binding ----

bool Binding::invoke() const {
    GameObject* t = target.get();
    if (!t) {
        log::warning("binding " + operation + ": its target is gone");
        return false;
    }
    // Without a component name the call goes to the whole target, and one component that took it
    // is enough for success.
    if (component.empty()) {
        if (t->sendMessage(operation, arg) > 0) return true;
        log::warning("binding " + operation + ": nothing on " + t->path() + " took the call");
        return false;
    }
    Component* c = t->getComponent(component);
    // The component is looked up again on each call, because the check made at load says nothing
    // about bindings built in code or components changed since.
    if (!c) {
        log::error("binding " + operation + ": " + t->path() + " has no " + component);
        return false;
    }
    return callOperation(*c, operation, arg);
}

namespace {

// What an operation taking `wanted` accepts: its own kind, or a whole number for a
// float, as designers write 1 for 1.0 (callOperation converts it).
bool accepts(ArgKind wanted, ArgKind given) {
    // The widening goes one way: 1 is accepted for a float, but 1.5 is refused for an int. A
    // binding without an argument has kind None and so matches only an operation that takes none.
    return wanted == given || (wanted == ArgKind::Float && given == ArgKind::Int);
}

std::string takesText(ArgKind k) {
    return k == ArgKind::None ? std::string("takes no argument") : std::string("takes ") + argKindName(k);
}

std::string givenText(ArgKind k) {
    return k == ArgKind::None ? std::string("the binding has no \"arg\"") : std::string("found ") + argKindName(k);
}

// A reference inside a binding, resolved once every object of the file exists. The
// message names the binding and its key, which the engine's own reference reader cannot.
void deferBindingRef(LoadContext& ctx, const json::Value& v, const std::string& label, const char* key,
                     std::function<void(GameObject&)> assign) {
    // The text is built now, while ctx still stands at this binding; the lookup that may need it
    // runs later.
    std::string where = ctx.where() + ": " + label + ": \"" + key + "\"";
    // A false result means that the value has neither accepted form, which is reported at once. A
    // path that names no object can only be found out later, under the label in `where`.
    if (!detail::deferObjectLookup(ctx, v, where, [assign = std::move(assign)](GameObject* o) { assign(*o); }))
        throw FieldError(std::string("\"") + key + "\": expected a path to an object or {\"template\": name}, found " +
                         json::typeName(v.type()));
}

void readArg(const json::Value& v, Binding& out, LoadContext& ctx, const std::string& label) {
    switch (v.type()) {
        case json::Type::Bool: out.arg = v.asBool(); return;
        case json::Type::String: out.arg = v.asString(); return;
        case json::Type::Number: {
            double d = v.asNumber();
            // The way the number is written picks the kind: 3 becomes an int and 2.5 a float.
            if (!v.isIntegral()) {
                out.arg = static_cast<float>(d);
                return;
            }
            // The range is tested on the double, before the cast, because converting a value
            // outside int's range is undefined. 2147483647 passes and 2147483648 is refused.
            if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
                throw FieldError("\"arg\": " + v.numberText() + " does not fit an int");
            out.arg = static_cast<int>(d);
            return;
        }
        case json::Type::Object: {
            // The object must hold "object" and nothing else; with an extra key it falls through
            // to the error at the end.
            const json::Value* path = v.size() == 1 ? v.find("object") : nullptr;
            if (!path) break;
            // An empty reference is stored right away so that argKind already reports an object
            // while the checks in read run, long before the object itself is known.
            out.arg = Ref<GameObject>();
            // The callback writes through this pointer later. Until then the Binding must stay at
            // its address and its arg must keep holding a reference. The int to float conversion
            // in read does not disturb it, as it touches int arguments only.
            auto* slot = &std::get<Ref<GameObject>>(out.arg);
            deferBindingRef(ctx, *path, label, "arg", [slot](GameObject& o) { *slot = &o; });
            return;
        }
        default: break;
    }
    throw FieldError(std::string("\"arg\": expected an int, a number, a string, a bool or {\"object\": path}, found ") +
                     json::typeName(v.type()));
}

// The keys a binding may have. A new key must be added here as well as in read and write, or files
// that use it are refused.
const std::vector<std::string> kBindingKeys = {"target", "component", "operation", "arg"};

}  // namespace

// Checking happens in two stages: names and argument kind now, against the registered types, then
// the target once the objects exist. Either stage reports a failure by throwing FieldError.
void FieldTraits<Binding>::read(const json::Value& v, Binding& out, LoadContext& ctx) {
    out = Binding();
    if (!v.isObject())
        throw FieldError(std::string("expected a binding {\"target\": path, \"operation\": name}, found ") +
                         json::typeName(v.type()));
    // Unknown keys are refused so that a slip such as "args" stops the load instead of quietly
    // dropping the argument.
    for (auto& [key, value] : v.asObject())
        if (std::find(kBindingKeys.begin(), kBindingKeys.end(), key) == kBindingKeys.end())
            throw FieldError("unknown key \"" + key + "\" in a binding (it takes target, component, operation, arg)");

    const json::Value* op = v.find("operation");
    if (!op) throw FieldError("a binding needs an \"operation\"");
    if (!op->isString() || op->asString().empty())
        throw FieldError(std::string("\"operation\": expected an operation name, found ") + json::typeName(op->type()));
    out.operation = op->asString();
    const std::string label = "binding " + out.operation;

    if (const json::Value* comp = v.find("component")) {
        if (!comp->isString() || comp->asString().empty())
            throw FieldError(std::string("\"component\": expected a component type name, found ") +
                             json::typeName(comp->type()));
        out.component = comp->asString();
    }

    if (const json::Value* arg = v.find("arg")) readArg(*arg, out, ctx, label);
    // Without an "arg" key the freshly reset argument is still empty, so the kind is None.
    const ArgKind given = argKind(out.arg);

    // What can be checked without the objects: the names and the argument's kind.
    if (!out.component.empty()) {
        const TypeInfo* type = TypeRegistry::instance().find(out.component);
        if (!type) throw FieldError("\"component\": no component type named '" + out.component + "'");
        const OperationInfo* info = type->operation(out.operation);
        if (!info) throw FieldError("\"operation\": " + type->name + " has no operation '" + out.operation + "'");
        if (!accepts(info->arg, given))
            throw FieldError("\"arg\": " + type->name + "." + out.operation + " " + takesText(info->arg) + ", " +
                             givenText(given));
        // Stored as the operation takes it, so the file reads back the same when written.
        if (info->arg == ArgKind::Float && given == ArgKind::Int) out.arg = static_cast<float>(std::get<int>(out.arg));
    } else {
        // With no component named, this pass only rules out bindings that no registered type could
        // serve: one type that accepts the argument is enough, since the target may not carry the
        // others. The argument is kept as given, so a whole number stays an int here even if some
        // taker wants a float. The takers are collected for the error message.
        std::vector<std::string> takers;
        bool any = false, anyAccepts = false;
        for (const TypeInfo* type : TypeRegistry::instance().all()) {
            const OperationInfo* info = type->operation(out.operation);
            if (!info) continue;
            any = true;
            anyAccepts = anyAccepts || accepts(info->arg, given);
            takers.push_back(type->name + "." + out.operation + " " + takesText(info->arg));
        }
        if (!any) throw FieldError("\"operation\": no component type has an operation '" + out.operation + "'");
        if (!anyAccepts) {
            std::string list;
            for (auto& s : takers) list += (list.empty() ? "" : "; ") + s;
            throw FieldError("\"arg\": " + givenText(given) + ", but " + list);
        }
    }

    const json::Value* target = v.find("target");
    if (!target || target->isNull()) throw FieldError("a binding needs a \"target\"");
    // The object is known only once the whole file is built: check that it can take the call.
    Binding* slot = &out;
    // The lambda holds a pointer to the Binding, not a copy, so the Binding must not move before
    // the deferred lookups have run.
    deferBindingRef(ctx, *target, label, "target", [slot](GameObject& o) {
        slot->target = &o;
        const ArgKind kind = argKind(slot->arg);
        if (!slot->component.empty()) {
            // The operation and its argument were already checked against the component type
            // above, so only its presence on this object is left to check.
            if (!o.getComponent(slot->component))
                throw FieldError("object '" + o.path() + "' has no " + slot->component);
            return;
        }
        int takers = 0;
        for (auto& c : o.components()) {
            const OperationInfo* info = c->typeInfo().operation(slot->operation);
            if (!info) continue;
            // Stricter than the pass over the registered types: a single component that has the
            // operation but refuses the argument fails the load, even when another would accept
            // it, because the call goes to all of them.
            if (!accepts(info->arg, kind))
                throw FieldError("object '" + o.path() + "': " + c->typeInfo().name + "." + slot->operation + " " +
                                 takesText(info->arg) + ", " + givenText(kind));
            ++takers;
        }
        if (takers == 0)
            throw FieldError("object '" + o.path() + "' has no component with an operation '" + slot->operation + "'");
    });
}

// Object references go through the map so that a copy can point at its own objects rather than the
// source's. That holds for an object argument as much as for the target, so it cannot simply be
// assigned like the other kinds.
void FieldTraits<Binding>::copy(const Binding& from, Binding& to, const CopyMap& map) {
    to.target = map.remap(from.target.get());
    to.component = from.component;
    to.operation = from.operation;
    if (auto* r = std::get_if<Ref<GameObject>>(&from.arg)) to.arg = Ref<GameObject>(map.remap(r->get()));
    else to.arg = from.arg;
}

// Writes the form that read takes. An empty component is left out, because read refuses an empty
// name and treats a missing one as "any component with the operation".
json::Value FieldTraits<Binding>::write(const Binding& b) {
    json::Value out = json::Value::object();
    out["target"] = b.target ? json::Value(b.target->path()) : json::Value();
    if (!b.component.empty()) out["component"] = b.component;
    out["operation"] = b.operation;
    std::visit(
        [&out](const auto& a) {
            using A = std::decay_t<decltype(a)>;
            // No argument means no "arg" key at all, which read turns back into kind None.
            if constexpr (std::is_same_v<A, std::monostate>) return;
            else if constexpr (std::is_same_v<A, Ref<GameObject>>) {
                json::Value o = json::Value::object();
                o["object"] = a ? json::Value(a->path()) : json::Value();
                out["arg"] = std::move(o);
            } else {
                out["arg"] = a;
            }
        },
        b.arg);
    return out;
}

// ---- Color ----

namespace {


}  // namespace



// ---- Joystick::Zone ----

void FieldTraits<Joystick::Zone>::read(const json::Value& v, Joystick::Zone& out, LoadContext&) {
    if (!v.isObject())
        throw FieldError(std::string("expected a zone {\"left\": 0, \"top\": 0, \"right\": 0.5, \"bottom\": 1}, found ") +
                         json::typeName(v.type()));
    // Starts from the default zone, so sides that are not given keep their defaults: {"right":
    // 0.4} gives left 0, top 0, bottom 1. Working on a local copy leaves `out` untouched when a
    // check throws.
    Joystick::Zone z;
    const std::pair<const char*, float Joystick::Zone::*> sides[] = {
        {"left", &Joystick::Zone::left}, {"top", &Joystick::Zone::top},
        {"right", &Joystick::Zone::right}, {"bottom", &Joystick::Zone::bottom}};
    for (auto& [key, value] : v.asObject()) {
        const std::string& name = key;  // clang before 16 cannot capture a structured binding
        auto side = std::find_if(std::begin(sides), std::end(sides), [&](auto& s) { return name == s.first; });
        if (side == std::end(sides))
            throw FieldError("unknown key \"" + key + "\" in a zone (it takes left, top, right, bottom)");
        if (!value.isNumber() || value.asNumber() < 0 || value.asNumber() > 1)
            throw FieldError("\"" + key + "\": expected a fraction of the screen, 0 to 1");
        z.*(side->second) = static_cast<float>(value.asNumber());
    }
    // Tested after all sides are read, since a given side may clash with a default one: {"left":
    // 0.5} alone is refused, as right is 0.5 too. Equal sides would leave a zone with no area.
    if (!(z.left < z.right) || !(z.top < z.bottom))
        throw FieldError("a zone's left must be less than its right, and its top less than its bottom");
    out = z;
}

// All four sides are written, defaults included, so a saved zone does not depend on the defaults
// staying the same.
json::Value FieldTraits<Joystick::Zone>::write(const Joystick::Zone& z) {
    json::Value out = json::Value::object();
    out["left"] = z.left;
    out["top"] = z.top;
    out["right"] = z.right;
    out["bottom"] = z.bottom;
    return out;
}

// ---- LayoutDirection ----

void FieldTraits<LayoutDirection>::read(const json::Value& v, LayoutDirection& out, LoadContext&) {
    // Names are compared with layoutDirectionName, which write uses too, so both directions share
    // one spelling. The match is exact, capitals included. A new direction must be added to this
    // list to be readable.
    if (v.isString())
        for (LayoutDirection d : {LayoutDirection::Horizontal, LayoutDirection::Vertical, LayoutDirection::Grid})
            if (v.asString() == layoutDirectionName(d)) {
                out = d;
                return;
            }
    throw FieldError("expected \"horizontal\", \"vertical\" or \"grid\"" +
                     (v.isString() ? ", found \"" + v.asString() + "\"" : std::string(", found ") + json::typeName(v.type())));
}

}  // namespace engine
