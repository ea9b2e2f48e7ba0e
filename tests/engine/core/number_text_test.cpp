#include "engine/core/number_text.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>

#include "engine/core/portable.hpp"

namespace {

std::string shortest(float f) {
    char buf[engine::kShortestChars];
    return std::string(buf, engine::writeShortestOwn(buf, f));
}

std::string shortest(double d) {
    char buf[engine::kShortestChars];
    return std::string(buf, engine::writeShortestOwn(buf, d));
}

struct ReadCase {
    std::string text;
    std::errc ec;
    std::size_t used;
    double value;  // when ec is empty
};

// The grammar, the rounding and the errors of std::from_chars for finite decimal text.
TEST(NumberTextRead, ReadsAsFromCharsDoes) {
    const std::errc ok{}, invalid = std::errc::invalid_argument, range = std::errc::result_out_of_range;
    const ReadCase cases[] = {
        {"0", ok, 1, 0.0},
        {"12.5", ok, 4, 12.5},
        {"-7", ok, 2, -7.0},
        {"0.1", ok, 3, 0.1},
        {"1.", ok, 2, 1.0},
        {".5", ok, 2, 0.5},
        {"-.25", ok, 4, -0.25},
        {"00012", ok, 5, 12.0},
        {"6.02e+23", ok, 8, 6.02e23},
        {"1E-7", ok, 4, 1e-7},
        {"1e", ok, 1, 1.0},     // an exponent without digits is not part of the number
        {"1e+", ok, 1, 1.0},
        {"0x10", ok, 1, 0.0},   // no hexadecimal
        {"12abc", ok, 2, 12.0},
        {"9007199254740993", ok, 16, 9007199254740992.0},  // halfway: to even
        {"9007199254740993.0000000000000000000001", ok, 39, 9007199254740994.0},
        {"0.1000000000000000055511151231257827021181583404541015625", ok, 57, 0.1},
        {"1.7976931348623157e308", ok, 22, DBL_MAX},
        {"1.7976931348623158e308", ok, 22, DBL_MAX},
        {"2.2250738585072011e-308", ok, 23, 2.2250738585072009e-308},
        {"1e-310", ok, 6, 1e-310},  // subnormal results are values, not errors
        {"4.9406564584124654e-324", ok, 23, std::numeric_limits<double>::denorm_min()},
        {"2.4703282292062328e-324", ok, 23, std::numeric_limits<double>::denorm_min()},
        {"0e999999", ok, 8, 0.0},
        {"0.000e-99999", ok, 12, 0.0},
        {"1" + std::string(300, '0'), ok, 301, 1e300},
        {"0." + std::string(300, '0') + "1", ok, 303, 1e-301},
        {"1e309", range, 5, 0},
        {"-1e309", range, 6, 0},
        {"1.7976931348623159e308", range, 22, 0},
        {"1" + std::string(400, '0'), range, 401, 0},
        {"1e-400", range, 6, 0},
        {"-1e-400", range, 7, 0},
        {"2.4703282292062327e-324", range, 23, 0},  // just under half the smallest: rounds to zero
        {"0." + std::string(400, '0') + "1", range, 403, 0},
        {"", invalid, 0, 0},
        {"-", invalid, 0, 0},
        {".", invalid, 0, 0},
        {"-.e5", invalid, 0, 0},
        {"e5", invalid, 0, 0},
        {"+1", invalid, 0, 0},
        {" 1", invalid, 0, 0},
        {"inf", invalid, 0, 0},
        {"nan", invalid, 0, 0},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.text.size() > 60 ? c.text.substr(0, 60) + "..." : c.text);
        double v = -123.0;
        const auto r = engine::readDecimal(c.text.data(), c.text.data() + c.text.size(), v);
        EXPECT_EQ(r.ec, c.ec);
        EXPECT_EQ(static_cast<std::size_t>(r.ptr - c.text.data()), c.used);
        if (c.ec == ok) {
            EXPECT_EQ(v, c.value);
        } else {
            EXPECT_EQ(v, -123.0) << "an error leaves the value alone";
        }
    }
    double z = 1;
    const std::string negativeZero = "-0.0";
    engine::readDecimal(negativeZero.data(), negativeZero.data() + negativeZero.size(), z);
    EXPECT_TRUE(z == 0 && std::signbit(z));
}

// The texts to_chars writes for numbers at the edges of each form and range.
TEST(NumberTextWrite, ShortestTextsAtTheEdges) {
    const std::pair<float, const char*> floats[] = {
        {0.0f, "0"},
        {-0.0f, "-0"},
        {0.1f, "0.1"},
        {-2.5f, "-2.5"},
        {12345.5f, "12345.5"},
        {1e5f, "1e+05"},          // shorter than 100000
        {123456.0f, "123456"},
        {0.0001f, "1e-04"},       // shorter than 0.0001
        {0.001f, "0.001"},
        {0.00001f, "1e-05"},
        {1.5e-7f, "1.5e-07"},
        {1e30f, "1e+30"},
        {123456792.0f, "123456792"},  // a whole number in fixed form is exact
        {16777216.0f, "16777216"},
        {3.4028235e38f, "3.4028235e+38"},
        {1.17549435e-38f, "1.1754944e-38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {0.3f, "0.3"},
        {1.0f / 3.0f, "0.33333334"},
    };
    for (const auto& [f, text] : floats) EXPECT_EQ(shortest(f), text) << f;
    const std::pair<double, const char*> doubles[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e21, "1e+21"},
        {1e22, "1e+22"},
        {123456789012345680000.0, "123456789012345683968"},
        {9007199254740993.0, "9007199254740992"},
        {1e-5, "1e-05"},
        {5e-324, "5e-324"},
        {DBL_MAX, "1.7976931348623157e+308"},
        {2.2250738585072014e-308, "2.2250738585072014e-308"},
        {1e100, "1e+100"},
        {0x1p-1022, "2.2250738585072014e-308"},
        {0x1p1023, "8.98846567431158e+307"},
    };
    for (const auto& [d, text] : doubles) EXPECT_EQ(shortest(d), text) << d;
}

// splitmix64: the same numbers on every build, whatever the game's own generator does.
struct Numbers {
    std::uint64_t state = 0x5eed5eed5eedULL;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
};

// Floats and doubles of every kind: any bit pattern, short decimals the designers
// write, whole numbers, and powers of two (whose neighbours are unevenly spaced).
template <class T, class Bits>
T sample(Numbers& n, int i) {
    const std::uint64_t r = n.next();
    switch (i % 4) {
        case 0: {
            T v = engine::bitCast<T>(static_cast<Bits>(r));
            return std::isfinite(v) ? v : T(1);
        }
        case 1: return static_cast<T>(static_cast<double>(r % 2000001) / std::pow(10.0, static_cast<int>(r >> 40) % 9));
        case 2: return static_cast<T>(static_cast<std::int64_t>(r >> 8) >> (r % 60));
        default: {
            const int lowest = std::numeric_limits<T>::min_exponent - std::numeric_limits<T>::digits;
            const int span = std::numeric_limits<T>::max_exponent - lowest;
            return std::ldexp(T(1), lowest + static_cast<int>(r % static_cast<std::uint64_t>(span)));
        }
    }
}

template <class T>
bool readsBack(const std::string& text, T v) {
    if constexpr (std::is_same_v<T, float>) {
        return std::strtof(text.c_str(), nullptr) == v;
    } else {
        double back = 0;
        const auto r = engine::readDecimal(text.data(), text.data() + text.size(), back);
        return r.ec == std::errc{} && r.ptr == text.data() + text.size() && back == v;
    }
}

template <class T, class Bits>
std::uint64_t digestOfShortestTexts(int count) {
    Numbers numbers;
    std::uint64_t hash = 0xcbf29ce484222325ULL;  // FNV-1a over the texts, one per line
    for (int i = 0; i < count; ++i) {
        const T v = sample<T, Bits>(numbers, i);
        const std::string text = shortest(v);
        EXPECT_TRUE(readsBack(text, v)) << text;
#if defined(__cpp_lib_to_chars)
        char expected[64];
        const auto r = std::to_chars(expected, expected + sizeof expected, v);
        EXPECT_EQ(text, std::string(expected, r.ptr));
#endif
        for (const char c : text + "\n") hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
        if (::testing::Test::HasFailure()) break;
    }
    return hash;
}

// A save written on the desktop must read and write back unchanged in the browser: the
// same numbers give the same texts on every build. Where the standard library has
// floating-point to_chars (the desktop) every text is also checked against it.
TEST(NumberTextWrite, EveryBuildWritesTheSameTexts) {
    const std::uint64_t floats = digestOfShortestTexts<float, std::uint32_t>(40000);
    const std::uint64_t doubles = digestOfShortestTexts<double, std::uint64_t>(40000);
    EXPECT_EQ(floats, 0x55b3c67a75eecbdbULL);
    EXPECT_EQ(doubles, 0x94ac31d9e1908e8fULL);
}

#if defined(__cpp_lib_to_chars)
// Texts of random digits, points and exponents read as std::from_chars reads them.
TEST(NumberTextRead, AgreesWithFromCharsOnRandomTexts) {
    Numbers n;
    for (int i = 0; i < 50000; ++i) {
        std::string text = n.next() % 4 == 0 ? "-" : "";
        const int digits = 1 + static_cast<int>(n.next() % 30);
        const int point = static_cast<int>(n.next() % (digits + 2));
        for (int k = 0; k < digits; ++k) {
            if (k == point) text += '.';
            text += static_cast<char>('0' + n.next() % 10);
        }
        if (n.next() % 2 == 0) text += "e" + std::to_string(static_cast<int>(n.next() % 700) - 350);
        double ours = 0, theirs = 0;
        const auto a = engine::readDecimal(text.data(), text.data() + text.size(), ours);
        const auto b = std::from_chars(text.data(), text.data() + text.size(), theirs);
        ASSERT_EQ(a.ec, b.ec) << text;
        ASSERT_EQ(a.ptr, b.ptr) << text;
        if (a.ec == std::errc{}) {
            ASSERT_EQ(engine::bitCast<std::uint64_t>(ours), engine::bitCast<std::uint64_t>(theirs)) << text;
        }
    }
}
#endif

}  // namespace
