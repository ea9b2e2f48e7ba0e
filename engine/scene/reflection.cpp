/*
 * Keeps the table of reflected component types and does the run-time work that goes through it.
 * Registration hands each TypeInfo to the registry, which indexes it by name and by type_index.
 * Later, callOperation finds an operation by its string name and calls the stored function, and
 * copyFields runs the stored copier of each field. The Vec3 and Quat readers turn three-number
 * JSON arrays into values and throw FieldError on bad input, leaving it to the caller to say where
 * in the data it happened.
 */
#include "engine/scene/reflection.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/scene_file.hpp"

namespace engine {

const char* argKindName(ArgKind k) {
    switch (k) {
        case ArgKind::None: return "no argument";
        case ArgKind::Int: return "int";
        case ArgKind::Float: return "float";
        case ArgKind::String: return "string";
        case ArgKind::Bool: return "bool";
        case ArgKind::Object: return "object";
    }
    // Reached only by a value outside the enum.
    return "?";
}

const FieldInfo* TypeInfo::field(std::string_view n) const {
    // The first declared field wins if a name repeats. The pointer goes into the vector, so it
    // holds only while no field is added.
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::operation(std::string_view n) const {
    for (auto& o : operations)
        if (o.name == n) return &o;
    return nullptr;
}

// Filled by the registrations' static initialisers before main; only read afterwards, so
// worlds on several threads share it safely.
TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry r;
    return r;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// types_ owns the TypeInfo and both maps hold plain pointers to it. Growing types_ moves only the
// unique_ptrs, so those pointers stay valid, but they must be taken before the move below. A throw
// during static initialisation ends the program before main.
void TypeRegistry::add(std::unique_ptr<TypeInfo> info) {
    if (byName_.count(info->name)) throw std::logic_error("component type registered twice: " + info->name);
    byName_[info->name] = info.get();
    byType_[info->type] = info.get();
    types_.push_back(std::move(info));
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    for (auto& t : types_) out.push_back(t.get());
    return out;
}

bool callOperation(Component& target, std::string_view operation, const Arg& arg) {
    const TypeInfo& info = target.typeInfo();
    const OperationInfo* op = info.operation(operation);
    if (!op) {
        log::error("no operation " + std::string(operation) + " on " + info.name + " of " + target.gameObject().path());
        return false;
    }
    Arg actual = arg;
    // A whole number may stand for a float argument, as designers write 1 for 1.0.
    if (op->arg == ArgKind::Float && argKind(arg) == ArgKind::Int) actual = static_cast<float>(std::get<int>(arg));
    // From here the kinds must match exactly, since the stored call takes its value out of the Arg
    // by type. A float is not narrowed for an int operation: 1.5, and even 1.0, is refused.
    if (argKind(actual) != op->arg) {
        log::error("operation " + info.name + "." + std::string(operation) + " takes " + argKindName(op->arg) +
                   ", called with " + argKindName(argKind(arg)));
        return false;
    }
    op->call(target, actual);
    return true;
}

void copyFields(const Component& from, Component& to, const CopyMap& map) {
    // The stored copiers cast both components to this type without a check, so `to` must really be
    // of it.
    const TypeInfo& info = from.typeInfo();
    for (auto& f : info.fields) f.copy(from, to, map);
}

// Prefers the text as written, cut to 40 characters plus "..."; a value that carries no text is
// formatted from its double.
std::string numberTextOf(const json::Value& v) {
    if (!v.numberText().empty()) return v.numberText().size() > 40 ? v.numberText().substr(0, 40) + "..." : v.numberText();
    std::string s;
    json::writeNumber(s, v.asNumber());
    return s;
}

// The index is not checked here, so callers must test the array's size first.
static float readComponent(const json::Value& v, std::size_t i) {
    const json::Value& e = v.asArray()[i];
    if (!e.isNumber()) throw FieldError("element " + std::to_string(i) + " is not a number");
    const std::optional<float> f = floatFromDouble(e.asNumber());
    if (!f) throw FieldError("element " + std::to_string(i) + " is beyond the 32-bit float range: " + numberTextOf(e));
    return *f;
}

void FieldTraits<Vec3>::read(const json::Value& v, Vec3& out, LoadContext&) {
    if (!v.isArray() || v.size() != 3) throw FieldError("expected [x, y, z]");
    // All three elements are read before `out` is assigned, so a bad one leaves it unchanged.
    out = {readComponent(v, 0), readComponent(v, 1), readComponent(v, 2)};
}

json::Value FieldTraits<Vec3>::write(Vec3 v) { return json::Value(json::Value::Array{v.x, v.y, v.z}); }

void FieldTraits<Quat>::read(const json::Value& v, Quat& out, LoadContext&) {
    if (!v.isArray() || v.size() != 3) throw FieldError("expected Euler angles [x, y, z] in degrees");
    out = Quat::euler(readComponent(v, 0), readComponent(v, 1), readComponent(v, 2));
}

json::Value FieldTraits<Quat>::write(Quat q) {
    // Several Euler triples can describe one rotation, so the angles written may differ from those
    // once read.
    Vec3 e = q.eulerAngles();
    return json::Value(json::Value::Array{e.x, e.y, e.z});
}

}  // namespace engine
