/*
 * Checks two ways a number becomes text: Pattern fills the digit places of a given pattern, and
 * FloatText picks the shape itself.
 */
#include <gtest/gtest.h>

#include "game/events/number_format.hpp"

using gatefall::NumberFormat;

TEST(NumberFormat, Patterns) {
    struct Case {
        double value;
        const char* pattern;
        const char* text;
    };
    // A # place drops a zero and a 0 place prints it, so 0.5 gives .5 and 0 can give nothing. Ties
    // round away from zero: 2.5 gives 3.
    const Case cases[] = {
        {18, "#.#", "18"},       {12, "#.#", "12"},     {12.34, "#.#", "12.3"}, {12.35f, "#.#", "12.4"},
        {0.5, "#.#", ".5"},      {0, "#.#", ""},        {0.04, "#.#", ""},      {17.96, "#.#", "18"},
        {0, "#", ""},            {1, "#", "1"},         {2.5, "#", "3"},        {0.4, "#", ""},
        {149.6, "#", "150"},     {-3.6, "#", "-4"},     {18, "#.0", "18.0"},    {0, "#.0", ".0"},
        {0.25, "#.0", ".3"},     {3.14159, "0.00", "3.14"}, {0, "0.0", "0.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumberFormat::Pattern(c.value, c.pattern), c.text) << c.value << " as " << c.pattern;
    EXPECT_THROW(NumberFormat::Pattern(1, "#,#"), std::invalid_argument);
}

TEST(NumberFormat, FloatTextHasAtMostSevenSignificantDigits) {
    struct Case {
        float value;
        const char* text;
    };
    // Seven digits hide float error, as in 0.1f * 9, and negative zero loses its sign.
    const Case cases[] = {{3, "3"},           {0.6f, "0.6"},          {0.1f * 9, "0.9"},
                          {0.1f, "0.1"},      {1.25f, "1.25"},        {123456789.f, "1.234568E+08"},
                          {-0.0f, "0"},       {0.30000001f, "0.3"}};
    for (const Case& c : cases) EXPECT_EQ(NumberFormat::FloatText(c.value), c.text) << c.value;
}
