#pragma once
// The argument a scene binding passes to an operation called by name: nothing, or one
// int, float, string, bool or scene object.
#include <string>
#include <variant>

#include "engine/core/ref.hpp"

namespace engine {

class GameObject;

using Arg = std::variant<std::monostate, int, float, std::string, bool, Ref<GameObject>>;

enum class ArgKind { None, Int, Float, String, Bool, Object };

inline ArgKind argKind(const Arg& a) { return static_cast<ArgKind>(a.index()); }
const char* argKindName(ArgKind k);

}  // namespace engine
