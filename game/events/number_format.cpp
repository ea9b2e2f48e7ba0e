/*
 * Turns numbers into player-facing text in two separate ways that keep no state. Pattern checks
 * the pattern first, rounds the magnitude once at the pattern's last decimal, and only then splits
 * it into whole and decimal digits, so a carry reaches the whole part: 9.96 under "#.#" becomes
 * 100 tenths and prints "10". FloatText leaves the digits to printf and adjusts the spelling.
 */
#include "game/events/number_format.hpp"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace gatefall {

std::string NumberFormat::Pattern(double value, std::string_view pattern) {
    auto dot = pattern.find('.');
    std::string_view whole = pattern.substr(0, dot);
    std::string_view frac = dot == std::string_view::npos ? std::string_view{} : pattern.substr(dot + 1);
    for (char c : pattern)
        if (c != '#' && c != '0' && c != '.') throw std::invalid_argument("unsupported number pattern: " + std::string(pattern));
    if (frac.find('.') != std::string_view::npos) throw std::invalid_argument("two decimal points in: " + std::string(pattern));
    if (!std::isfinite(value)) return value != value ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");

    const int decimals = static_cast<int>(frac.size());
    // Decimals up to the last '0' must stay; later ones may be trimmed. "0.0#" gives 1, so 2.50
    // prints "2.5" and 2.00 prints "2.0".
    const int requiredDecimals = static_cast<int>(frac.find_last_of('0') + 1);  // npos + 1 == 0
    const bool requiredWhole = whole.find('0') != std::string_view::npos;
    // Counts from the first '0' to the end, so "#00" asks for 2 digits. Without a '0' the
    // subtraction wraps, so the value may only be used under requiredWhole.
    const int minWholeDigits = static_cast<int>(whole.size() - whole.find('0'));

    const double scale = std::pow(10.0, decimals);
    // The small nudge keeps decimal halves that binary cannot hold exactly (12.35) rounding up.
    const double rounded = std::floor(std::fabs(value) * scale + 0.5 + 1e-9);
    const double intPart = std::floor(rounded / scale);
    long long fracPart = static_cast<long long>(rounded - intPart * scale);

    std::string fracDigits;
    if (decimals > 0) {
        fracDigits = std::to_string(fracPart);
        // Restores leading zeros lost as an integer: 0.05 under "0.00" has fracPart 5, padded to
        // "05".
        fracDigits.insert(0, static_cast<std::size_t>(decimals) - fracDigits.size(), '0');
        while (static_cast<int>(fracDigits.size()) > requiredDecimals && fracDigits.back() == '0') fracDigits.pop_back();
    }
    std::string wholeDigits;
    if (intPart > 0 || requiredWhole) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.0f", intPart);
        wholeDigits = buf;
        if (intPart == 0 && !requiredWhole) wholeDigits.clear();
        if (requiredWhole && static_cast<int>(wholeDigits.size()) < minWholeDigits)
            wholeDigits.insert(0, static_cast<std::size_t>(minWholeDigits) - wholeDigits.size(), '0');
    }
    std::string out;
    // Tests the rounded value, so -0.04 under "#.#" gets no lone minus sign.
    if (value < 0 && rounded > 0) out += '-';
    out += wholeDigits;
    if (!fracDigits.empty()) {
        out += '.';
        out += fracDigits;
    }
    return out;
}

std::string NumberFormat::FloatText(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
    std::string s = buf;
    auto e = s.find('e');
    if (e != std::string::npos) s[e] = 'E';
    // Negative zero, and only that, prints as "-0" here.
    if (s == "-0") s = "0";
    return s;
}

}  // namespace gatefall
