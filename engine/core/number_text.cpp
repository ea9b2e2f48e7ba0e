#include "engine/core/number_text.hpp"

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <string>
#include <system_error>
#include <type_traits>

namespace engine {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The C library's correctly rounded conversions, read in the "C" locale whatever the
// process has set. musl (the browser build's C library) only ever uses '.'.
#if defined(__GLIBC__)
locale_t cLocale() {
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", locale_t{});
    return c;
}
double toDouble(const char* text) { return ::strtod_l(text, nullptr, cLocale()); }
float toFloat(const char* text) { return ::strtof_l(text, nullptr, cLocale()); }
#else
double toDouble(const char* text) { return std::strtod(text, nullptr); }
float toFloat(const char* text) { return std::strtof(text, nullptr); }
#endif

// Powers of ten a double holds exactly.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

std::from_chars_result readDecimal(const char* first, const char* last, double& value) {
    const char* p = first;
    const bool negative = p < last && *p == '-';
    if (negative) ++p;

    // Up to 19 significant digits are kept exactly; the rest only count.
    std::uint64_t digits = 0;
    int kept = 0;
    long scale = 0;  // the value is digits * 10^(scale + exponent)
    bool nonZero = false, lost = false, any = false;
    auto take = [&](char c, bool fraction) {
        any = true;
        if (c != '0') nonZero = true;
        if (digits == 0 && c == '0') {
            if (fraction) --scale;
            return;
        }
        if (kept < 19) {
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
            ++kept;
            if (fraction) --scale;
        } else {
            if (c != '0') lost = true;
            if (!fraction) ++scale;
        }
    };
    while (p < last && isDigit(*p)) take(*p++, false);
    if (p < last && *p == '.') {
        const char* q = p + 1;
        while (q < last && isDigit(*q)) take(*q++, true);
        if (!any) return {first, std::errc::invalid_argument};
        p = q;
    }
    if (!any) return {first, std::errc::invalid_argument};

    long exponent = 0;
    if (p < last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        bool negativeExponent = false;
        if (q < last && (*q == '+' || *q == '-')) negativeExponent = *q++ == '-';
        if (q < last && isDigit(*q)) {
            while (q < last && isDigit(*q)) {
                if (exponent < 100000) exponent = exponent * 10 + (*q - '0');
                ++q;
            }
            if (negativeExponent) exponent = -exponent;
            p = q;
        }
    }

    double d;
    if (!nonZero) {
        d = 0;
    } else if (const long e = scale + exponent; !lost && digits <= (std::uint64_t{1} << 53) && e >= -22 && e <= 22) {
        // Both operands are exact, so the one rounding step is the correct one.
        d = static_cast<double>(digits);
        d = e < 0 ? d / kExactPowers[-e] : d * kExactPowers[e];
    } else {
        // The C library needs the text on its own, ended by a zero byte.
        const std::size_t n = static_cast<std::size_t>(p - first);
        char small[64];
        std::string large;
        const char* text = small;
        if (n < sizeof small) {
            std::memcpy(small, first, n);
            small[n] = '\0';
        } else {
            large.assign(first, n);
            text = large.c_str();
        }
        d = std::fabs(toDouble(text));
        if (std::isinf(d) || d == 0) return {p, std::errc::result_out_of_range};
    }
    value = negative ? -d : d;
    return {p, std::errc{}};
}

namespace {

// A positive decimal: digits * 10^exponent, with `length` digits.
struct Decimal {
    std::uint64_t digits;
    int exponent;
    int length;
};

constexpr std::uint64_t pow10(int n) {
    std::uint64_t r = 1;
    while (n-- > 0) r *= 10;
    return r;
}

// The `length`-digit decimal nearest to v (ties to even), as printf rounds it.
Decimal nearest(double v, int length) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*e", length - 1, v);
    Decimal d{0, 0, length};
    const char* p = buf;
    for (; *p != 'e'; ++p) {
        if (isDigit(*p)) d.digits = d.digits * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    d.exponent = std::atoi(p + 1) - (length - 1);
    return d;
}

// v's first kLong significant digits, printed once, from which the nearest decimal of
// any shorter length is rounded without printing again. Rounding a rounded text can
// only go wrong where what follows the cut reads exactly "5000...": then printf decides.
struct Expansion {
    static constexpr int kLong = 24;
    double v;
    char digits[kLong];
    int exponent;  // of the first digit

    explicit Expansion(double value) : v(value) {
        char buf[kLong + 16];
        std::snprintf(buf, sizeof buf, "%.*e", kLong - 1, value);
        int n = 0;
        const char* p = buf;
        for (; *p != 'e'; ++p) {
            if (isDigit(*p) && n < kLong) digits[n++] = *p;
        }
        exponent = std::atoi(p + 1);
    }

    Decimal nearest(int length) const {
        Decimal d{0, exponent - (length - 1), length};
        for (int i = 0; i < length; ++i) d.digits = d.digits * 10 + static_cast<std::uint64_t>(digits[i] - '0');
        bool up = digits[length] > '5';
        if (digits[length] == '5') {
            bool rest = false;
            for (int i = length + 1; i < kLong; ++i) rest = rest || digits[i] != '0';
            if (!rest) return engine::nearest(v, length);
            up = true;
        }
        if (up && ++d.digits == pow10(length)) {
            d.digits = pow10(length - 1);
            ++d.exponent;
        }
        return d;
    }
};

std::size_t plainText(char* out, const Decimal& d) {
    return static_cast<std::size_t>(std::snprintf(out, 40, "%llue%d", static_cast<unsigned long long>(d.digits), d.exponent));
}

// The number `d` reads back as: -1 below v, 0 v itself, 1 above. Where the digits and
// the power of ten are exact doubles, one multiplication or division rounds correctly
// (and a float from that double too, unless the double fell on a midpoint between two
// floats); elsewhere the C library reads the text.
template <class T>
int compareReadBack(const Decimal& d, T v) {
    T back;
    bool done = false;
    if (d.digits <= (std::uint64_t{1} << 53) && d.exponent >= -22 && d.exponent <= 22) {
        double x = static_cast<double>(d.digits);
        x = d.exponent < 0 ? x / kExactPowers[-d.exponent] : x * kExactPowers[d.exponent];
        back = static_cast<T>(x);
        done = true;
        if constexpr (std::is_same_v<T, float>) {
            const double near = back;
            if (x != near && std::isfinite(back)) {
                const double other = std::nextafter(back, x > near ? HUGE_VALF : -HUGE_VALF);
                done = std::fabs(x - near) != std::fabs(other - x);
            }
        }
    }
    if (!done) {
        char text[40];
        plainText(text, d);
        if constexpr (std::is_same_v<T, float>) {
            back = toFloat(text);
        } else {
            back = toDouble(text);
        }
    }
    return back < v ? -1 : back > v ? 1 : 0;
}

// A `length`-digit decimal that reads back as v, the nearest one when there are two;
// false when there is none. The nearest decimal can miss only where v's neighbours are
// unevenly spaced (v a power of two), and then only the one on v's other side can fit.
template <class T>
bool fitting(T v, const Expansion& e, int length, Decimal& out) {
    Decimal d = e.nearest(length);
    const int side = compareReadBack(d, v);
    if (side == 0) {
        out = d;
        return true;
    }
    const std::uint64_t low = pow10(length - 1);
    if (side < 0) {
        if (++d.digits == low * 10) {
            d.digits = low;
            ++d.exponent;
        }
    } else {
        if (d.digits-- == low) {
            d.digits = low * 10 - 1;
            --d.exponent;
        }
    }
    if (compareReadBack(d, v) != 0) return false;
    out = d;
    return true;
}

template <class T>
char* shortest(char* out, T v) {
    if (std::signbit(v)) *out++ = '-';
    v = std::fabs(v);
    if (v == 0) {
        *out++ = '0';
        return out;
    }
    // Fewer digits never fit where more do not, so the shortest length is searched in halves.
    constexpr int kMaxDigits = std::numeric_limits<T>::max_digits10;
    int lo = 1, hi = kMaxDigits;
    const Expansion expansion(static_cast<double>(v));
    Decimal best{};
    fitting(v, expansion, hi, best);
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        Decimal d;
        if (fitting(v, expansion, mid, d)) {
            hi = mid;
            best = d;
        } else {
            lo = mid + 1;
        }
    }

    char digits[24];
    const int n = std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(best.digits));
    const int sciExponent = best.exponent + n - 1;
    const int sciLength = n + (n > 1 ? 1 : 0) + 2 + (std::abs(sciExponent) >= 100 ? 3 : 2);
    const int fixedLength = best.exponent >= 0 ? n + best.exponent : sciExponent >= 0 ? n + 1 : n + 1 - sciExponent;
    if (fixedLength <= sciLength) {
        if (best.exponent >= 0) {
            // A whole number in fixed form is printed exactly, as printf would.
            char whole[48];
            const int w = std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(v));
            std::memcpy(out, whole, static_cast<std::size_t>(w));
            return out + w;
        }
        if (sciExponent >= 0) {
            const int before = sciExponent + 1;
            std::memcpy(out, digits, static_cast<std::size_t>(before));
            out += before;
            *out++ = '.';
            std::memcpy(out, digits + before, static_cast<std::size_t>(n - before));
            return out + (n - before);
        }
        *out++ = '0';
        *out++ = '.';
        for (int i = 0; i < -sciExponent - 1; ++i) *out++ = '0';
        std::memcpy(out, digits, static_cast<std::size_t>(n));
        return out + n;
    }
    *out++ = digits[0];
    if (n > 1) {
        *out++ = '.';
        std::memcpy(out, digits + 1, static_cast<std::size_t>(n - 1));
        out += n - 1;
    }
    *out++ = 'e';
    *out++ = sciExponent < 0 ? '-' : '+';
    const int a = std::abs(sciExponent);
    if (a >= 100) *out++ = static_cast<char>('0' + a / 100);
    *out++ = static_cast<char>('0' + a / 10 % 10);
    *out++ = static_cast<char>('0' + a % 10);
    return out;
}

}  // namespace

char* writeShortestOwn(char* out, float value) { return shortest(out, value); }
char* writeShortestOwn(char* out, double value) { return shortest(out, value); }

#if defined(__cpp_lib_to_chars)
char* writeShortest(char* out, float value) { return std::to_chars(out, out + kShortestChars, value).ptr; }
char* writeShortest(char* out, double value) { return std::to_chars(out, out + kShortestChars, value).ptr; }
#else
char* writeShortest(char* out, float value) { return writeShortestOwn(out, value); }
char* writeShortest(char* out, double value) { return writeShortestOwn(out, value); }
#endif

std::string sizeText(double bytes) {
    static constexpr const char* kUnits[] = {"bytes", "KiB", "MiB", "GiB", "TiB"};
    int unit = 0;
    while (bytes >= 1024 && unit < 4) {
        bytes /= 1024;
        ++unit;
    }
    char buf[32];
    if (unit == 0) std::snprintf(buf, sizeof buf, "%.0f bytes", bytes);
    else std::snprintf(buf, sizeof buf, "%.3g %s", bytes, kUnits[unit]);
    return buf;
}

}  // namespace engine
