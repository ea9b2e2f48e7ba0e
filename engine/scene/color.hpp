#pragma once
// One colour type for widgets and renderers: linear RGBA, each channel 0..1.
// Data files write [r, g, b] (opaque), [r, g, b, a], "#RRGGBB" or "#RRGGBBAA".
#include "engine/scene/reflection.hpp"

namespace engine {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

template <>
struct FieldTraits<Color> : PlainFieldTraits<Color> {
    static const char* name() { return "colour"; }
    static void read(const json::Value& v, Color& out, LoadContext&);
    static json::Value write(Color c);
};

}  // namespace engine
