/*
 * Feeds texts and values through the JSON parser and writer and checks the exact bytes, error
 * positions and exceptions that come out. The round-trip tests join the two halves: a text is
 * parsed to a Value, written again and compared with an expected string. Others take one half
 * alone, such as rejected inputs, number formatting, member access and equality. Most of them run
 * a table of cases in a loop, with SCOPED_TRACE naming the input, so one failing row does not hide
 * the rest. The tests share no state.
 */
#include "engine/core/json.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace json = engine::json;

namespace {

// Texts already in compact form: parsing and writing back must give the same bytes.
TEST(JsonRoundTrip, CompactTextsWriteBackUnchanged) {
    // Each text is both input and expected output, so a row belongs here only if the writer would
    // choose that very spelling. Numbers are the exception: 2.50 and 1E-7 come back as typed
    // because a parsed number keeps its text.
    const char* const cases[] = {
        "null", "true", "false", "0", "-0", "7", "-45", "1.5", "-0.0", "2.50", "1e10", "1E-7", "6.02e+23",
        "12345678901234567890123",  // beyond a double's integer precision: the text is kept
        "0.1000000000000000055511151231257827",
        R"("")", R"("plain text")", R"("a\"b\\c")", R"("tab\tnew\nline\r\b\f")", R"("\u0000\u001f")",
        "\"ñandú € 😀\"",  // UTF-8 passes through unescaped
        "[]", "{}", "[[]]", R"([1,"two",[3,{"four":4}],null,true])",
        R"({"zeta":1,"alpha":2,"mid":{"b":[],"a":{}}})",  // key order is stored order, not sorted
        R"({"":"empty key"})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(json::write(json::parse(text)), text);
    }
}

// Inputs that are valid but not compact, with the compact form they write as.
TEST(JsonRoundTrip, NonCompactTextsWriteCanonically) {
    // The second text differs wherever the writer has one fixed spelling: no spaces, lower-case
    // hex in escapes, a bare slash, and raw UTF-8 in place of escapes. The surrogate pair d83d,
    // de00 is worked out as 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
    const std::pair<const char*, const char*> cases[] = {
        {" \t\r\n[ 1 ,\n 2 ]\n", "[1,2]"},
        {R"({ "a" : [ ] , "b" : { } })", R"({"a":[],"b":{}})"},
        {R"("\/")", R"("/")"},
        {R"("\u0041\u00e9\u20AC")", "\"Aé€\""},
        {R"("\ud83d\ude00")", "\"😀\""},                 // surrogate pair to one 4-byte character
        {R"("\uD800\uDC00\uDBFF\uDFFF")", "\"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF\""},  // U+10000 and U+10FFFF
        {R"("\u001F")", R"("\u001f")"},
        {R"("\u007f")", "\"\x7F\""},  // DEL is not a control character to JSON
        {"\xEF\xBB\xBF{}", "{}"},                           // byte order mark is skipped
    };
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE(input);
        EXPECT_EQ(json::write(json::parse(input)), expected);
    }
}

// One rejected text and where the error must point. Syntax errors point at the offending
// character, as with the closing brace in column 8 after a trailing comma; a bad literal, a number
// with leading zeros or an unterminated string is reported at its first character, and a bad
// escape at its backslash.
struct BadInput {
    const char* text;
    int line;
    // Counted from 1, and may lie one past the last character: three spaces and nothing else give
    // column 4.
    int column;
    const char* message;  // a fragment of the error message
};

TEST(JsonParse, RejectsInvalidTextWithPosition) {
    const BadInput cases[] = {
        {"", 1, 1, "found end of input"},
        {"   ", 1, 4, "found end of input"},
        {"{\"a\":1,}", 1, 8, "trailing comma before '}'"},
        {"[1,2,]", 1, 6, "trailing comma before ']'"},
        {"{\"a\":1 \"b\":2}", 1, 8, "expected ',' or '}' after object member"},
        {"[1 2]", 1, 4, "expected ',' or ']' after array element"},
        {"{\"a\" 1}", 1, 6, "expected ':' after object key"},
        {"{a:1}", 1, 2, "expected a string key"},
        {"{\"a\":1,\"a\":2}", 1, 8, "duplicate key \"a\""},
        {"[1,\n  // note\n 2]", 2, 3, "comments are not allowed"},
        {"/* c */ 1", 1, 1, "comments are not allowed"},
        {"01", 1, 1, "leading zeros"},
        {"-012", 1, 1, "leading zeros"},
        {"-", 1, 2, "expected a digit after '-'"},
        {"1.", 1, 3, "expected a digit after the decimal point"},
        {"1.e5", 1, 3, "expected a digit after the decimal point"},
        {"1e", 1, 3, "expected a digit in the exponent"},
        {"1e+", 1, 4, "expected a digit in the exponent"},
        {".5", 1, 1, "expected a JSON value, found '.'"},
        {"+1", 1, 1, "expected a JSON value, found '+'"},
        {"1e999", 1, 1, "number is too large"},
        {"NaN", 1, 1, "expected a JSON value"},
        {"tru", 1, 1, "invalid literal"},
        {"nulL", 1, 1, "invalid literal"},
        {"True", 1, 1, "expected a JSON value, found 'T'"},
        {"1 2", 1, 3, "unexpected '2' after the JSON value"},
        {"{} x", 1, 4, "after the JSON value"},
        {"\"abc", 1, 1, "string is not terminated"},
        {"[\"a\\", 1, 2, "string is not terminated"},  // reported at the opening quote
        {"\"a\nb\"", 1, 3, "control character U+000A in string must be escaped"},
        {"\"a\tb\"", 1, 3, "control character U+0009"},
        {"\"\\x\"", 1, 2, "invalid escape 'x'"},
        {"\"\\u12\"", 1, 2, "four hex digits"},
        {"\"\\u12G4\"", 1, 2, "four hex digits"},
        {"\"\\ud800\"", 1, 2, "lone high surrogate \\uD800"},
        {"\"\\ud800\\u0041\"", 1, 2, "lone high surrogate"},
        {"\"\\udc00\"", 1, 2, "lone low surrogate \\uDC00"},
        {"\"\xC3\"", 1, 2, "invalid UTF-8"},              // truncated sequence
        {"\"\xC0\xAF\"", 1, 2, "invalid UTF-8"},          // overlong '/'
        {"\"\xED\xA0\x80\"", 1, 2, "invalid UTF-8"},      // encoded surrogate
        {"\"\xF4\x90\x80\x80\"", 1, 2, "invalid UTF-8"},  // above U+10FFFF
        {"\xFF", 1, 1, "found byte 0xFF"},
        {"{\n  \"a\": 1,\n  \"b\" 2\n}", 3, 7, "expected ':' after object key"},
        {"{\r\n\"a\":[1,}\r\n", 2, 8, "expected a JSON value, found '}'"},
        {"[\"é\" x]", 1, 6, "expected ',' or ']'"},  // columns count characters, not bytes
    };
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            // The result is dropped because only the exception matters. The failure on the next
            // line is non-fatal, so the remaining rows still run.
            json::parse(c.text);
            ADD_FAILURE() << "parsed without error";
        } catch (const json::ParseError& e) {
            EXPECT_EQ(e.line(), c.line);
            EXPECT_EQ(e.column(), c.column);
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            // The position must also appear in the message itself, in this wording, for callers
            // that only print what().
            const std::string where = "line " + std::to_string(c.line) + ", column " + std::to_string(c.column);
            EXPECT_NE(std::string(e.what()).find(where), std::string::npos) << e.what();
        }
    }
}

TEST(JsonParse, NestingIsLimitedWithoutExhaustingTheStack) {
    // 256 open arrays is the deepest nesting accepted. The pair of checks pins the limit from both
    // sides, so changing it in the parser means changing both numbers here.
    const std::string ok = std::string(256, '[') + std::string(256, ']');
    EXPECT_EQ(json::write(json::parse(ok)), ok);

    // The brackets balance, so depth is the only thing wrong with this text.
    EXPECT_THROW(json::parse(std::string(257, '[') + std::string(257, ']')), json::ParseError);
    // Far deeper than the stack could take with one frame per level.
    std::string hostile;
    // Builds five million characters of objects that are never closed. The text would be invalid
    // at its end anyway; what counts is that an exception arrives instead of a stack overflow.
    for (int i = 0; i < 1000000; ++i) hostile += "{\"a\":";
    EXPECT_THROW(json::parse(hostile), json::ParseError);
}

TEST(JsonParse, DuplicateKeysAreFoundInLargeObjectsToo) {
    std::string text = "{";
    // Each member ends in a comma, leaving the text ready for one more. The two checks below
    // append either a new key, giving 100 + 1 members, or k7, which is already there.
    for (int i = 0; i < 100; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    EXPECT_EQ(json::parse(text + "\"last\":0}").size(), 101u);
    EXPECT_THROW(json::parse(text + "\"k7\":0}"), json::ParseError);
}

TEST(JsonParse, NumbersKeepTextAndIntegralness) {
    struct Case {
        const char* text;
        double value;
        // Decided by the spelling, not the value: 2.0 and 1e2 are whole numbers but count as not
        // integral, because they have a fraction or an exponent.
        bool integral;
    };
    const Case cases[] = {
        {"2", 2, true},           {"2.0", 2, false},       {"-7", -7, true},
        {"1e2", 100, false},      {"0.5", 0.5, false},     {"-0", 0, true},
        {"9007199254740993", 9007199254740992.0, true},  // nearest double; text keeps the exact digits
        {"1e-400", 0, false},     // too small to tell from zero
        {"4.9e-324", 4.9e-324, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const json::Value v = json::parse(c.text);
        ASSERT_TRUE(v.isNumber());
        // Exact comparison, with no tolerance. It cannot tell -0 from 0, since the two compare
        // equal, which is why the sign is checked separately after the loop.
        EXPECT_EQ(v.asNumber(), c.value);
        EXPECT_EQ(v.isIntegral(), c.integral);
        EXPECT_EQ(v.numberText(), c.text);
    }
    EXPECT_TRUE(std::signbit(json::parse("-0").asNumber()));
    // A number too small for a double becomes zero but keeps its sign.
    EXPECT_TRUE(std::signbit(json::parse("-1e-400").asNumber()));
}

TEST(JsonWrite, FloatsUseShortestRoundTripText) {
    const std::pair<float, const char*> cases[] = {
        {100.0f, "100"}, {0.1f, "0.1"}, {3.5f, "3.5"}, {-2.25f, "-2.25"}, {1e-7f, "1e-07"},
        {16777216.0f, "16777216"}, {1.17549435e-38f, "1.1754944e-38"}, {0.0f, "0"},
    };
    for (const auto& [f, text] : cases) {
        SCOPED_TRACE(text);
        std::string out;
        json::writeNumber(out, f);
        EXPECT_EQ(out, text);
        EXPECT_EQ(json::write(json::Value(f)), text);  // a Value built from a float keeps float precision
        // The text is read as a double and then narrowed, and that second rounding must still land
        // on the float it started from.
        EXPECT_EQ(static_cast<float>(json::parse(text).asNumber()), f);
    }
    // Every float between 1 and 2 in steps of 2^-13 reads back as itself.
    for (int i = 0; i <= 8192; ++i) {
        // Dividing by 8192 is exact, and the sum needs only 13 of a float's 23 fraction bits, so
        // all 8193 values, from 1 to 2 inclusive, are distinct and unrounded.
        const float f = 1.0f + static_cast<float>(i) / 8192.0f;
        std::string out;
        json::writeNumber(out, f);
        // ASSERT stops at the first bad value, where EXPECT could print thousands of failures.
        ASSERT_EQ(static_cast<float>(json::parse(out).asNumber()), f) << out;
    }
}

TEST(JsonWrite, DoublesAndIntegers) {
    // The lowest int is spelled as a subtraction because 2147483648 does not fit in an int, and
    // negating it would give a wider type. 2^53 is where doubles stop holding every whole number.
    const std::pair<json::Value, const char*> cases[] = {
        {json::Value(0.1), "0.1"},
        {json::Value(1.0 / 3.0), "0.3333333333333333"},
        {json::Value(100.0), "100"},
        {json::Value(1e21), "1e+21"},
        {json::Value(-0.0), "-0"},
        {json::Value(42), "42"},
        {json::Value(-2147483647 - 1), "-2147483648"},
        {json::Value(std::int64_t{1} << 53), "9007199254740992"},
    };
    for (const auto& [v, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(json::write(v), text);
    }
    std::string out;
    // The lowest 64-bit integer has no positive counterpart in its type, so a writer that negated
    // first would overflow.
    json::writeNumber(out, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(out, "-9223372036854775808");
}

TEST(JsonWrite, RefusesNumbersAndTextJsonCannotHold) {
    std::string out;
    EXPECT_THROW(json::writeNumber(out, std::numeric_limits<float>::quiet_NaN()), std::invalid_argument);
    EXPECT_THROW(json::writeNumber(out, -std::numeric_limits<double>::infinity()), std::invalid_argument);
    json::Value record = json::Value::object();
    // Storing infinity in a Value is allowed; the refusal comes when the record is written.
    record["monedas"] = std::numeric_limits<float>::infinity();
    EXPECT_THROW(json::write(record), std::invalid_argument);
    // 0xC3 opens a two-byte UTF-8 character, and the parenthesis after it is not a continuation
    // byte.
    EXPECT_THROW(json::writeString(out, "broken \xC3("), std::invalid_argument);
}

TEST(JsonWrite, StringsEscapeOnlyWhatMustBe) {
    std::string text = "q\" b\\ n\n r\r t\t b\b f\f nul";
    // Appended as a character, because a string literal converted to std::string would end at its
    // first NUL.
    text += '\0';
    text += "\x01\x1f/é";
    std::string out;
    json::writeString(out, text);
    EXPECT_EQ(out, R"("q\" b\\ n\n r\r t\t b\b f\f nul\u0000\u0001\u001f/é")");
}

TEST(JsonWrite, PrettyFormUsesTwoSpaceIndentation) {
    const json::Value v = json::parse(R"({"a":1,"b":[true,{}],"c":{"d":"x","e":[]}})");
    // Empty arrays and objects stay on one line, while filled ones put every element on a line of
    // its own.
    EXPECT_EQ(json::writePretty(v),
              "{\n"
              "  \"a\": 1,\n"
              "  \"b\": [\n"
              "    true,\n"
              "    {}\n"
              "  ],\n"
              "  \"c\": {\n"
              "    \"d\": \"x\",\n"
              "    \"e\": []\n"
              "  }\n"
              "}");
    // Indentation is layout only, so reading the pretty text gives back an equal value.
    EXPECT_EQ(json::parse(json::writePretty(v)), v);
}

// A JSON text stored as a string inside another JSON text (how inventory items are
// saved) must come back byte for byte, through both levels of escaping.
TEST(JsonRoundTrip, JsonTextInsideAString) {
    json::Value item = json::Value::object();
    item["id"] = 3;
    // Quotes and backslashes are what double escaping multiplies: the single backslash before the
    // last word becomes two in itemText and four in recordText.
    item["nombre"] = "Espada \"rota\" \\ de C:\\juego";
    item["damage"] = 12.5f;
    item["texto"] = "línea 1\nlínea 2\t😀";
    item["empty"] = false;
    const std::string itemText = json::write(item);

    json::Value record = json::Value::object();
    record["monedas"] = 100.0f;
    // The member does not exist yet. Access creates it as null, and push_back turns that null into
    // an array.
    record["listInventario"].push_back(itemText);
    record["listInventario"].push_back(itemText);
    const std::string recordText = json::write(record);

    const json::Value back = json::parse(recordText);
    EXPECT_EQ(json::write(back), recordText);
    // ASSERT, because the next line indexes the first element.
    ASSERT_EQ(back.find("listInventario")->size(), 2u);
    const std::string& inner = back.find("listInventario")->asArray()[0].asString();
    EXPECT_EQ(inner, itemText);
    EXPECT_EQ(json::parse(inner), item);
    EXPECT_EQ(json::write(json::parse(inner)), itemText);
}

TEST(JsonValue, ObjectAccessKeepsInsertionOrder) {
    json::Value v;  // null becomes an object on first member access
    v["z"] = 1;
    v["a"] = "x";
    v["m"] = json::Value::array();
    v["z"] = 2;  // replacing keeps the original position
    EXPECT_EQ(json::write(v), R"({"z":2,"a":"x","m":[]})");
    ASSERT_NE(v.find("a"), nullptr);
    EXPECT_EQ(v.find("a")->asString(), "x");
    EXPECT_EQ(v.find("missing"), nullptr);
    // Looking up a member in something that is not an object gives a null pointer, unlike
    // operator[], which throws on a string.
    EXPECT_EQ(json::Value(1).find("a"), nullptr);

    json::Value list;
    list.push_back(1);
    list.push_back("two");
    EXPECT_EQ(json::write(list), R"([1,"two"])");
}

TEST(JsonValue, TypeMismatchesThrow) {
    const json::Value n(5);
    EXPECT_THROW(n.asString(), std::logic_error);
    EXPECT_THROW(n.asBool(), std::logic_error);
    EXPECT_THROW(json::Value("s").asNumber(), std::logic_error);
    EXPECT_THROW(json::Value(true).asArray(), std::logic_error);
    EXPECT_THROW(json::Value::array().asObject(), std::logic_error);
    json::Value s("text");
    // A null value would turn into an object or an array here; a value that already holds text
    // refuses and throws.
    EXPECT_THROW(s["key"], std::logic_error);
    EXPECT_THROW(s.push_back(1), std::logic_error);
    EXPECT_STREQ(json::typeName(json::Type::Object), "object");
}

TEST(JsonValue, EqualityIsDeep) {
    EXPECT_EQ(json::parse("1"), json::parse("1.0"));  // numbers compare by value
    EXPECT_EQ(json::parse("100"), json::Value(100.0f));
    // Widened to double, 0.1f is about 0.10000000149, which is not the double 0.1. The two are
    // equal only because a Value made from a float compares as its shortest text reads.
    EXPECT_EQ(json::parse("0.1"), json::Value(0.1f));  // a float equals its written form read back
    // The nearest double above 0.1, so equality allows no tolerance.
    EXPECT_NE(json::parse("0.1"), json::parse("0.10000000000000002"));
    EXPECT_EQ(json::parse(R"({"a":[1,{"b":null}]})"), json::parse(R"({"a":[1,{"b":null}]})"));
    EXPECT_NE(json::parse(R"({"a":[1,{"b":null}]})"), json::parse(R"({"a":[1,{"b":false}]})"));
    EXPECT_NE(json::parse(R"({"a":1,"b":2})"), json::parse(R"({"b":2,"a":1})"));  // order is part of the value
    EXPECT_NE(json::parse("[1,2]"), json::parse("[1,2,3]"));
    // No conversion between types: text that looks like a number is not that number, and null is
    // not false.
    EXPECT_NE(json::parse("\"1\""), json::parse("1"));
    EXPECT_NE(json::Value(), json::Value(false));
}

}  // namespace
