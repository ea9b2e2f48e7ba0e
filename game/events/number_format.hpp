#pragma once
// How numbers are written for the player: the patterns "#" (a whole number, nothing for
// zero), "#.#" (at most one decimal, no leading zero) and "#.0" (always one decimal), and
// the plain float text of at most seven significant digits used by cooldown counters.
#include <string>
#include <string_view>

namespace gatefall {

class NumberFormat {
public:
    // A custom pattern of '#' (optional digit) and '0' (required digit) with at most one
    // '.', e.g. "#", "#.#", "#.0", "0.00". Halves round away from zero.
    static std::string Pattern(double value, std::string_view pattern);
    // The default text of a float: up to seven significant digits, exponent form for very
    // large or small values ("3", "0.6", "1E+07").
    static std::string FloatText(float value);
};

}  // namespace gatefall
