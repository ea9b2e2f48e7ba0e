#pragma once
// Reflection of components: each component type declares, once and in its own source
// file, its designer fields and the operations that scenes bind by name.
//
//   // in the class:                 GF_REFLECTED;
//   // in its .cpp, at global scope:
//   GF_REGISTER_COMPONENT(gatefall::Vidas, "Vidas") {
//       t.field("numeroDeVidas", &gatefall::Vidas::numeroDeVidas);
//       t.op("actualizarVidas", &gatefall::Vidas::actualizarVidas);
//   }
//
// Field types are those with a FieldTraits specialisation: bool, int, float, double,
// std::string, Vec3, Quat, Ref<GameObject>, Ref<SomeComponent>, std::vector of any of
// these, and asset handles. A new field type adds a specialisation.
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/arg.hpp"
#include "engine/core/json.hpp"
#include "engine/scene/object.hpp"

namespace engine {

// A declaration is enough, since the code here only passes the context on by reference; the header
// thus stays free of the loader's own.
class LoadContext;

// Raised by a field reader; the loader adds the file, object and field to the message.
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Old-to-new pointers of a deep copy, so that references inside a copied tree point
// inside the copy.
class CopyMap {
public:
    // Adding the same `from` twice keeps the later target.
    void add(const Referenceable* from, Referenceable* to) { map_[from] = to; }
    template <class T>
    T* remap(T* p) const {
        // A reference that was empty in the original stays empty in the copy.
        if (!p) return nullptr;
        auto it = map_.find(p);
        // A pointer that was not copied is kept as it is. When a tree with a sword is copied, a
        // reference to that sword moves to the new sword, while one to an object outside the tree
        // stays shared. The cast has no runtime check: it relies on each entry pairing objects of
        // the same type.
        return it == map_.end() ? p : static_cast<T*>(it->second);
    }

private:
    // Keys are compared by address and nothing is owned, so the map is useful only while both
    // trees exist.
    std::unordered_map<const Referenceable*, Referenceable*> map_;
};

// The second parameter lets a partial specialisation use a condition such as std::enable_if to
// cover a family of types.
template <class T, class Enable = void>
struct FieldTraits;  // undefined: a field of an unsupported type fails to compile

// The three callables take a plain Component and cast it to the registered type without a check,
// so they must be given components of the type whose TypeInfo holds this field.
struct FieldInfo {
    std::string name;
    std::string typeName;
    std::function<void(Component&, const json::Value&, LoadContext&)> read;
    std::function<void(const Component&, Component&, const CopyMap&)> copy;
    std::function<json::Value(const Component&)> write;
};

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    // Unpacks the argument with std::get, which throws when the stored kind is not `arg`.
    // callOperation compares the kinds first.
    std::function<void(Component&, const Arg&)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    // A setting that cannot work, found once a data file's references are resolved: what
    // is wrong, or empty when nothing is. The loader refuses the file with it.
    std::function<std::string(const Component&)> check;

    const FieldInfo* field(std::string_view n) const;
    const OperationInfo* operation(std::string_view n) const;
};

// Owns the type descriptions and indexes them both by registered name and by C++ type. Entries are
// never removed or replaced, so pointers from find stay valid as long as the registry lives.
class TypeRegistry {
public:
    static TypeRegistry& instance();
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    void add(std::unique_ptr<TypeInfo> info);
    // Gives registration order, which between source files depends on static initialisation and
    // should not be relied on.
    std::vector<const TypeInfo*> all() const;

private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, const TypeInfo*> byName_;
    std::unordered_map<std::type_index, const TypeInfo*> byType_;
};

// Calls a reflected operation on one component. Returns false (and logs) when the
// component has no such operation or the argument is of the wrong kind.
bool callOperation(Component& target, std::string_view operation, const Arg& arg = {});

// Copies every reflected field of `from` into `to` (same type).
void copyFields(const Component& from, Component& to, const CopyMap& map);

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // C is the class that declares the member, which may be a base of T: for an inherited x,
    // &Derived::x has the type F Base::*. Deducing C separately lets inherited fields be
    // registered too.
    template <class C, class F>
    TypeBuilder& field(std::string name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = FieldTraits<F>::name();
        // The member pointer is captured by value, so the callables remain usable after the
        // builder is gone.
        f.read = [member](Component& c, const json::Value& v, LoadContext& ctx) {
            FieldTraits<F>::read(v, static_cast<T&>(c).*member, ctx);
        };
        f.copy = [member](const Component& from, Component& to, const CopyMap& map) {
            FieldTraits<F>::copy(static_cast<const T&>(from).*member, static_cast<T&>(to).*member, map);
        };
        f.write = [member](const Component& c) { return FieldTraits<F>::write(static_cast<const T&>(c).*member); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // The last field's strings name content of `kind` ("mesh", "material", "sprite"), so
    // the content check can hold each against the names that content has.
    TypeBuilder& names(const std::string& kind) {
        FieldInfo& f = info_.fields.back();
        f.typeName = f.typeName.rfind("array of ", 0) == 0 ? "array of " + kind : kind;
        return *this;
    }

    // `fn(component)` tells what in a loaded component's settings cannot work (empty for
    // nothing); a data file that loads such a component is refused with it.
    template <class F>
    TypeBuilder& check(F fn) {
        info_.check = [fn](const Component& c) { return std::string(fn(static_cast<const T&>(c))); };
        return *this;
    }

    // Any return type R is accepted and the result is dropped, so a method that also serves
    // ordinary callers can be bound.
    template <class C, class R>
    TypeBuilder& op(std::string name, R (C::*method)()) {
        return addOp(std::move(name), ArgKind::None, [method](Component& c, const Arg&) { (static_cast<T&>(c).*method)(); });
    }
    template <class C, class R, class A>
    TypeBuilder& op(std::string name, R (C::*method)(A)) {
        using P = std::remove_cvref_t<A>;
        // P is the parameter type without const and reference, so a method taking const
        // std::string& is bound as a string operation. Being constexpr, the choice of kind also
        // rejects unsupported types at compile time.
        constexpr ArgKind kind = kindOf<P>();
        return addOp(std::move(name), kind, [method](Component& c, const Arg& a) {
            // Objects travel in the argument as a Ref, while the method takes a plain pointer. An
            // empty reference therefore arrives as null.
            if constexpr (std::is_same_v<P, GameObject*>)
                (static_cast<T&>(c).*method)(std::get<Ref<GameObject>>(a).get());
            else
                (static_cast<T&>(c).*method)(std::get<P>(a));
        });
    }

private:
    template <class P>
    static constexpr ArgKind kindOf() {
        if constexpr (std::is_same_v<P, int>) return ArgKind::Int;
        else if constexpr (std::is_same_v<P, float>) return ArgKind::Float;
        else if constexpr (std::is_same_v<P, std::string>) return ArgKind::String;
        else if constexpr (std::is_same_v<P, bool>) return ArgKind::Bool;
        else {
            // Depends on P, so it fires only when an unsupported type gets this far. A double
            // parameter fails here, although double is a valid field type.
            static_assert(std::is_same_v<P, GameObject*>, "bound operations take int, float, string, bool or GameObject*");
            return ArgKind::Object;
        }
    }
    TypeBuilder& addOp(std::string name, ArgKind kind, std::function<void(Component&, const Arg&)> call) {
        // Duplicate names are not refused; lookup then finds the operation added first.
        info_.operations.push_back({std::move(name), kind, std::move(call)});
        return *this;
    }
    // Refers to the heap object that registerAs holds, which keeps its address when ownership
    // passes to the registry.
    TypeInfo& info_;
};

// Has no general describe: each registered type supplies its own specialisation through the macro.
// As a class template it can be made a friend, which gives describe access to private members.
template <class T>
struct Reflection {
    static void describe(TypeBuilder<T>& t);
    // The result is always true and carries no information; it exists so that the call can
    // initialise a namespace-scope constant and thus run at start-up.
    static bool registerAs(const char* name) {
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->type = typeid(T);
        // Requires T to be default-constructible; field values are set afterwards.
        info->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        TypeBuilder<T> builder(*info);
        // Must come before add: the move leaves info null, and the registry should receive only
        // complete descriptions, since it hands them out as const.
        describe(builder);
        TypeRegistry::instance().add(std::move(info));
        return true;
    }
};

// Befriends every Reflection<T>, so that describe can form pointers to private fields and methods.
// The semicolon is left to the user of the macro.
#define GF_REFLECTED \
    template <class>  \
    friend struct ::engine::Reflection

#define GF_CONCAT_INNER(a, b) a##b
#define GF_CONCAT(a, b) GF_CONCAT_INNER(a, b)
// The specialisation is declared first because registerAs uses it, and C++ requires that
// declaration before the first use. The constant then registers the type, and the last line opens
// the function whose body the user writes. The unnamed namespace keeps the constant local, so two
// source files using the macro on the same line do not clash.
#define GF_REGISTER_COMPONENT(Type, Name)                                                       \
    template <>                                                                                 \
    void engine::Reflection<Type>::describe(engine::TypeBuilder<Type>& t);                      \
    namespace {                                                                                 \
    [[maybe_unused]] const bool GF_CONCAT(gfRegistered_, __LINE__) =                            \
        engine::Reflection<Type>::registerAs(Name);                                             \
    }                                                                                           \
    template <>                                                                                 \
    void engine::Reflection<Type>::describe([[maybe_unused]] engine::TypeBuilder<Type>& t)

// ---- field traits for the built-in types ----

template <class T>
struct PlainFieldTraits {
    // These values hold no pointers into the copied tree, so the map is not needed.
    static void copy(const T& from, T& to, const CopyMap&) { to = from; }
};

template <>
struct FieldTraits<bool> : PlainFieldTraits<bool> {
    static const char* name() { return "bool"; }
    static void read(const json::Value& v, bool& out, LoadContext&) {
        // Strict on purpose of the type: the numbers 0 and 1 are not taken as bools.
        if (!v.isBool()) throw FieldError(std::string("expected a bool, found ") + json::typeName(v.type()));
        out = v.asBool();
    }
    static json::Value write(bool b) { return b; }
};

template <>
struct FieldTraits<int> : PlainFieldTraits<int> {
    static const char* name() { return "int"; }
    static void read(const json::Value& v, int& out, LoadContext&) {
        if (!v.isNumber()) throw FieldError(std::string("expected an int, found ") + json::typeName(v.type()));
        double d = v.asNumber();
        // Tested before the cast, because converting an out-of-range double to int is undefined.
        // 3.0 passes and becomes 3; 3.5 is refused, and so is 2147483648 with a 32-bit int. NaN is
        // refused too, since it differs even from its own floor.
        if (d != std::floor(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
            throw FieldError("expected an int, found " + std::to_string(d));
        out = static_cast<int>(d);
    }
    static json::Value write(int i) { return i; }
};

// A number as the data file wrote it, for messages.
std::string numberTextOf(const json::Value& v);

template <>
struct FieldTraits<float> : PlainFieldTraits<float> {
    static const char* name() { return "float"; }
    static void read(const json::Value& v, float& out, LoadContext&) {
        if (!v.isNumber()) throw FieldError(std::string("expected a number, found ") + json::typeName(v.type()));
        const std::optional<float> f = floatFromDouble(v.asNumber());
        // A number such as 1e39, too large for a float, is reported instead of turning into
        // infinity.
        if (!f) throw FieldError("expected a number within the 32-bit float range, found " + numberTextOf(v));
        out = *f;
    }
    static json::Value write(float f) { return f; }
};

template <>
struct FieldTraits<double> : PlainFieldTraits<double> {
    static const char* name() { return "double"; }
    static void read(const json::Value& v, double& out, LoadContext&) {
        if (!v.isNumber()) throw FieldError(std::string("expected a number, found ") + json::typeName(v.type()));
        // Needs no range check, as asNumber already gives a double.
        out = v.asNumber();
    }
    static json::Value write(double d) { return d; }
};

template <>
struct FieldTraits<std::string> : PlainFieldTraits<std::string> {
    static const char* name() { return "string"; }
    static void read(const json::Value& v, std::string& out, LoadContext&) {
        if (!v.isString()) throw FieldError(std::string("expected a string, found ") + json::typeName(v.type()));
        out = v.asString();
    }
    static json::Value write(const std::string& s) { return s; }
};

template <>
struct FieldTraits<Vec3> : PlainFieldTraits<Vec3> {
    static const char* name() { return "vector"; }
    static void read(const json::Value& v, Vec3& out, LoadContext&);
    static json::Value write(Vec3 v);
};

// Rotations are written as Euler angles in degrees, [pitch, yaw, roll].
template <>
struct FieldTraits<Quat> : PlainFieldTraits<Quat> {
    static const char* name() { return "rotation"; }
    static void read(const json::Value& v, Quat& out, LoadContext&);
    static json::Value write(Quat q);
};

template <class T>
struct FieldTraits<std::vector<T>> {
    // Returns std::string, unlike the plain types, because the text is put together: a nested
    // vector gives "array of array of int".
    static std::string name() { return std::string("array of ") + FieldTraits<T>::name(); }
    static void read(const json::Value& v, std::vector<T>& out, LoadContext& ctx) {
        if (!v.isArray()) throw FieldError(std::string("expected an array, found ") + json::typeName(v.type()));
        // Clearing before resizing gives default elements; resize alone would keep old values at
        // the front.
        out.clear();
        out.resize(v.size());  // sized first: deferred reference fix-ups keep element addresses
        for (std::size_t i = 0; i < out.size(); ++i) {
            try {
                // An element of std::vector<bool> is a proxy and cannot bind to bool&, so the
                // value passes through a local.
                if constexpr (std::is_same_v<T, bool>) {
                    bool b = false;
                    FieldTraits<bool>::read(v.asArray()[i], b, ctx);
                    out[i] = b;
                } else {
                    FieldTraits<T>::read(v.asArray()[i], out[i], ctx);
                }
            } catch (const FieldError& e) {
                // Prefixes add up from the inside out: a bad x in the third vector of a list reads
                // "element 2: element 0 is not a number". Failures of deferred references come
                // later and do not pass through here.
                throw FieldError("element " + std::to_string(i) + ": " + e.what());
            }
        }
    }
    static void copy(const std::vector<T>& from, std::vector<T>& to, const CopyMap& map) {
        to.clear();
        to.resize(from.size());
        for (std::size_t i = 0; i < from.size(); ++i) {
            // Elements are copied through their own traits, so references inside the list are
            // remapped. Assigning the whole vector would leave them pointing into the original
            // tree.
            if constexpr (std::is_same_v<T, bool>) to[i] = from[i];
            else FieldTraits<T>::copy(from[i], to[i], map);
        }
    }
    static json::Value write(const std::vector<T>& v) {
        json::Value a = json::Value::array();
        for (const auto& e : v) {
            if constexpr (std::is_same_v<T, bool>) a.push_back(static_cast<bool>(e));
            else a.push_back(FieldTraits<T>::write(e));
        }
        return a;
    }
};

// References: a path from a root object of the same data file ("Player/Sword"), or
// {"template": "name"} for the root of a template, or null.
namespace detail {
// Resolves a path or {"template": name} once every object of the file exists, then calls
// `assign`; errors name `where`. Returns false when `v` is neither form.
bool deferObjectLookup(LoadContext& ctx, const json::Value& v, const std::string& where,
                       std::function<void(GameObject*)> assign);
// Like deferObjectLookup, but a value of neither form raises FieldError. `wanted` names the
// component type for that message; empty means that any object will do.
void deferObjectRef(LoadContext& ctx, const json::Value& v, std::function<void(GameObject*)> assign,
                    const std::string& wanted);
// The registered name, or the implementation's own type name when the type is not registered.
std::string componentTypeName(std::type_index type);
}  // namespace detail

template <class T>
struct FieldTraits<Ref<T>> {
    static std::string name() {
        if constexpr (std::is_same_v<T, GameObject>) return "object reference";
        else return "reference to a component";
    }
    static void read(const json::Value& v, Ref<T>& out, LoadContext& ctx) {
        // Reset first, so null in an override clears a reference that the copy took from its
        // template, and the field is empty until its fix-up runs.
        out.reset();
        if (v.isNull()) return;
        // The raw address is kept until the fix-ups run. It survives attaching the component,
        // because only the owning pointer is moved, not the component.
        Ref<T>* slot = &out;
        if constexpr (std::is_same_v<T, GameObject>) {
            detail::deferObjectRef(ctx, v, [slot](GameObject* o) { *slot = o; }, "");
        } else {
            detail::deferObjectRef(
                ctx, v,
                [slot](GameObject* o) {
                    // `o` is not null here, as a path that leads nowhere is reported before this
                    // is called. The first component that is a T, or derives from it, is taken.
                    T* c = o->getComponent<T>();
                    // Raised long after the field was read; the wrapper made by deferObjectLookup
                    // catches it and adds the place of the field.
                    if (!c) throw FieldError("object '" + o->path() + "' has no " + detail::componentTypeName(typeid(T)));
                    *slot = c;
                },
                detail::componentTypeName(typeid(T)));
        }
    }
    static void copy(const Ref<T>& from, Ref<T>& to, const CopyMap& map) { to = map.remap(from.get()); }
    static json::Value write(const Ref<T>& r) {
        if (!r) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) return r->path();
        else return r->gameObject().path();
    }
};

}  // namespace engine
