/*
 * Turns JSON text into a Value tree and a tree back into text. parse() runs a recursive-descent
 * Parser whose methods share one cursor: each expects it on the first character of its construct
 * and leaves it just past the last. Bad text ends in a ParseError whose position is worked out
 * only then. The as...() accessors check the stored type and throw std::logic_error on a mismatch.
 * Writing appends to a string, compactly or indented, and reuses the source text of a parsed
 * number. The byte tables are built at compile time.
 */
#include "engine/core/json.hpp"

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>
#include <unordered_set>

#include "engine/core/number_text.hpp"

namespace engine::json {

namespace {

// Nesting limit for parsed text: deep enough for any real data file, shallow
// enough that hostile input cannot overflow the stack of the recursive parser.
constexpr int kMaxDepth = 256;

// Objects up to this size are checked for duplicate keys by a linear scan;
// larger ones switch to a hash set so hostile input cannot make parsing quadratic.
constexpr std::size_t kLinearKeyCheck = 32;

std::string formatError(const std::string& message, int line, int column) {
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
}

// Per byte: 0 when a string byte is copied as it stands, otherwise the letter that
// follows the backslash ('u' for the \u00XX form).
constexpr std::array<char, 256> makeEscapeTable() {
    std::array<char, 256> t{};
    // Every control character first gets the long form; the assignments below then replace it for
    // the five that have a one-letter escape, so they must come after this loop.
    for (int c = 0; c < 0x20; ++c) t[c] = 'u';
    t['"'] = '"';
    t['\\'] = '\\';
    t['\b'] = 'b';
    t['\f'] = 'f';
    t['\n'] = 'n';
    t['\r'] = 'r';
    t['\t'] = 't';
    return t;
}
constexpr std::array<char, 256> kEscape = makeEscapeTable();

// Extra output bytes each input byte costs when escaped.
constexpr std::array<unsigned char, 256> makeExtraTable() {
    std::array<unsigned char, 256> t{};
    // The long form writes six bytes for one, so it costs 5 extra; a backslash pair costs 1.
    // writeString() sizes its output from these numbers, so they must match what it emits.
    for (int c = 0; c < 256; ++c) t[c] = kEscape[c] == 0 ? 0 : (kEscape[c] == 'u' ? 5 : 1);
    return t;
}
constexpr std::array<unsigned char, 256> kExtra = makeExtraTable();

// Bytes the string parser copies without a second look: everything but the quote,
// the backslash, control characters and the bytes of multi-byte UTF-8 sequences.
constexpr std::array<bool, 256> makePlainTable() {
    std::array<bool, 256> t{};
    for (int c = 0x20; c < 0x80; ++c) t[c] = true;
    t['"'] = false;
    t['\\'] = false;
    return t;
}
constexpr std::array<bool, 256> kPlain = makePlainTable();

// Length of the well-formed UTF-8 sequence at p (RFC 3629: no overlong forms, no
// surrogates, nothing above U+10FFFF), or 0 when it is malformed.
std::size_t utf8SequenceLength(const unsigned char* p, const unsigned char* end) {
    // Reads p[0] unchecked, so the caller must make sure that p is before end.
    const unsigned char c = p[0];
    const std::size_t avail = static_cast<std::size_t>(end - p);
    // Tests one continuation byte. An index past the end counts as a mismatch, so a sequence cut
    // off by the end of the text is reported as malformed instead of being read beyond it.
    auto cont = [&](std::size_t i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
        return i < avail && p[i] >= lo && p[i] <= hi;
    };
    if (c < 0x80) return 1;
    // C0 and C1 are left out because they could only start overlong forms of ASCII characters.
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    // After E0 a second byte below A0 would encode something under U+0800, which fits in two bytes
    // and is therefore overlong.
    if (c == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return cont(1) && cont(2) ? 3 : 0;
    // ED followed by A0 or more would encode the surrogates U+D800 to U+DFFF, hence the lower
    // upper bound of 9F.
    if (c == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
    // After F0 a second byte below 90 would be an overlong form of a character under U+10000.
    if (c == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
    // F4 8F BF BF is U+10FFFF, the last code point, so larger second bytes are refused.
    if (c == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
    return 0;
}

bool isValidUtf8(std::string_view s) {
    auto p = reinterpret_cast<const unsigned char*>(s.data());
    const auto end = p + s.size();
    while (p < end) {
        // ASCII bytes skip the sequence check, which keeps mostly plain text cheap.
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const std::size_t n = utf8SequenceLength(p, end);
        if (n == 0) return false;
        p += n;
    }
    return true;
}

// Writes one to four bytes and returns the position after them. The caller must have room for four
// and must pass no surrogate, since neither is checked. Example: U+00E9 gives C0 | 3 = C3, then 80
// | 29 = A9.
char* appendUtf8(char* d, std::uint32_t cp) {
    if (cp < 0x80) {
        *d++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *d++ = static_cast<char>(0xC0 | (cp >> 6));
        *d++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *d++ = static_cast<char>(0xE0 | (cp >> 12));
        *d++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *d++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *d++ = static_cast<char>(0xF0 | (cp >> 18));
        *d++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *d++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *d++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return d;
}

// The byte each one-letter escape stands for; 0 for letters that are no escape.
constexpr std::array<char, 256> makeUnescapeTable() {
    // The letter u has no entry here on purpose: its 0 sends parseString() to parseEscape(), which
    // reads the hex digits.
    std::array<char, 256> t{};
    t['"'] = '"';
    t['\\'] = '\\';
    t['/'] = '/';
    t['b'] = '\b';
    t['f'] = '\f';
    t['n'] = '\n';
    t['r'] = '\r';
    t['t'] = '\t';
    return t;
}
constexpr std::array<char, 256> kUnescape = makeUnescapeTable();

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string hex4(std::uint32_t v) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string s = "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) s += digits[(v >> shift) & 0xF];
    return s;
}

[[noreturn]] void typeMismatch(Type actual, const char* wanted) {
    throw std::logic_error(std::string("JSON value is ") + typeName(actual) + ", not " + wanted);
}

// False for infinities and also for NaN, as a comparison with NaN fails. Converting a finite
// double beyond float's range to float would be undefined behaviour, so operator== asks this
// first.
bool fitsFloat(double d) { return std::fabs(d) <= FLT_MAX; }

}  // namespace

ParseError::ParseError(std::string message, int line, int column)
    : std::runtime_error(formatError(message, line, column)), line_(line), column_(column) {}

const char* typeName(Type t) {
    switch (t) {
        case Type::Null: return "null";
        case Type::Bool: return "bool";
        case Type::Number: return "number";
        case Type::String: return "string";
        case Type::Array: return "array";
        case Type::Object: return "object";
    }
    // Reached only if the value holds none of the enumerators; it also gives every path a result.
    return "unknown";
}

// ---------------------------------------------------------------------------
// Value

bool Value::asBool() const {
    if (type_ != Type::Bool) typeMismatch(type_, "bool");
    return bool_;
}

double Value::asNumber() const {
    if (type_ != Type::Number) typeMismatch(type_, "number");
    return number_;
}

const std::string& Value::asString() const {
    if (type_ != Type::String) typeMismatch(type_, "string");
    return string_;
}

const Value::Array& Value::asArray() const {
    if (type_ != Type::Array) typeMismatch(type_, "array");
    return array_;
}

Value::Array& Value::asArray() {
    if (type_ != Type::Array) typeMismatch(type_, "array");
    return array_;
}

const Value::Object& Value::asObject() const {
    if (type_ != Type::Object) typeMismatch(type_, "object");
    return object_;
}

Value::Object& Value::asObject() {
    if (type_ != Type::Object) typeMismatch(type_, "object");
    return object_;
}

// Scans in stored order and returns the first match, so the cost grows with the number of members.
// A value that is not an object gives null instead of throwing, unlike asObject().
const Value* Value::find(std::string_view key) const {
    if (type_ != Type::Object) return nullptr;
    for (const Member& m : object_) {
        if (m.first == key) return &m.second;
    }
    return nullptr;
}

Value* Value::find(std::string_view key) {
    // Casting const away is allowed because this overload is called on a non-const object, so the
    // member found inside it is not const either.
    return const_cast<Value*>(static_cast<const Value*>(this)->find(key));
}

Value& Value::operator[](std::string_view key) {
    // A null value turns into an object on first use, which lets nested objects be built by
    // chained indexing. Any other type that is not an object throws on the next line and stays as
    // it was.
    if (type_ == Type::Null) type_ = Type::Object;
    if (type_ != Type::Object) typeMismatch(type_, "object");
    if (Value* v = find(key)) return *v;
    // A missing key is added at the end with a null value, so even an indexing meant only as a
    // read changes the object; find() does not.
    object_.emplace_back(std::string(key), Value());
    return object_.back().second;
}

void Value::push_back(Value v) {
    // As with operator[], null becomes an empty container first, here an array, and other types
    // throw.
    if (type_ == Type::Null) type_ = Type::Array;
    if (type_ != Type::Array) typeMismatch(type_, "array");
    array_.push_back(std::move(v));
}

std::size_t Value::size() const {
    if (type_ == Type::Array) return array_.size();
    if (type_ == Type::Object) return object_.size();
    // Scalars report 0, strings included: this counts elements or members, not characters.
    return 0;
}

// Numbers compare by value, so 1 equals 1.0. A value built from a float compares at
// float precision, so it equals the text it was written as once read back. Objects
// compare member by member in stored order: two objects that would be written
// differently are not equal.
bool Value::operator==(const Value& other) const {
    if (type_ != other.type_) return false;
    switch (type_) {
        case Type::Null: return true;
        case Type::Bool: return bool_ == other.bool_;
        case Type::Number:
            // One float side is enough to compare both as floats. 0.1f widened to double is about
            // 0.10000000149 and differs from a parsed 0.1, yet both narrow to the same float.
            // Values outside float's range fall through to the double comparison.
            if ((isFloat_ || other.isFloat_) && fitsFloat(number_) && fitsFloat(other.number_)) {
                return static_cast<float>(number_) == static_cast<float>(other.number_);
            }
            return number_ == other.number_;
        case Type::String: return string_ == other.string_;
        case Type::Array: return array_ == other.array_;
        case Type::Object: return object_ == other.object_;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Parser

class Parser {
public:
    // Only pointers into the text are kept, so the text must outlive the parser. Nothing relies on
    // a terminating zero; reads are bounded by end_.
    explicit Parser(std::string_view text)
        : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

    Value parseDocument() {
        // A byte order mark carries no data; editors on some systems add one.
        if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
        skipWhitespace();
        // parseValue() reads the current byte without a bounds check, so an empty or blank
        // document has to be caught here.
        if (p_ == end_) fail(p_, "expected a JSON value, found end of input");
        Value v;
        parseValue(v, 0);
        skipWhitespace();
        // One document holds exactly one value; "1 2" fails at the 2.
        if (p_ != end_) fail(p_, "unexpected " + describe(p_) + " after the JSON value");
        return v;
    }

private:
    const char* begin_;
    const char* p_;
    const char* end_;
    std::string scratch_;

    // Rescans the text from its start to find the line and column, so successful parsing pays
    // nothing for tracking positions.
    [[noreturn]] void fail(const char* at, const std::string& message) const {
        int line = 1;
        int column = 1;
        for (const char* q = begin_; q < at; ++q) {
            const char c = *q;
            // A line ends at a line feed or at a carriage return that stands alone. In a CR LF
            // pair the CR only advances the column and the LF ends the line, so the pair counts
            // once.
            if (c == '\n' || (c == '\r' && (q + 1 == end_ || q[1] != '\n'))) {
                ++line;
                column = 1;
            } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
                ++column;  // columns count characters, not the bytes of one
            }
        }
        throw ParseError(message, line, column);
    }

    std::string describe(const char* at) const {
        if (at >= end_) return "end of input";
        const auto c = static_cast<unsigned char>(*at);
        // Visible ASCII is quoted as it is; spaces, control characters and bytes outside ASCII are
        // shown in hex, as in "byte 0x09" for a tab, so the message stays readable.
        if (c >= 0x21 && c < 0x7F) return std::string("'") + static_cast<char>(c) + "'";
        static constexpr char digits[] = "0123456789ABCDEF";
        return std::string("byte 0x") + digits[c >> 4] + digits[c & 0xF];
    }

    void skipWhitespace() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    // Needs the cursor before end_ and a freshly made, null v. The depth is that of the value
    // itself, 0 for the document's top value.
    void parseValue(Value& v, int depth) {
        switch (*p_) {
            case '{': parseObject(v, depth); return;
            case '[': parseArray(v, depth); return;
            case '"':
                v.type_ = Type::String;
                parseString(v.string_);
                return;
            case 't': parseLiteral("true"); v.type_ = Type::Bool; v.bool_ = true; return;
            case 'f': parseLiteral("false"); v.type_ = Type::Bool; v.bool_ = false; return;
            // Sets nothing on v, because a fresh Value is already null.
            case 'n': parseLiteral("null"); return;
            case '/': fail(p_, "comments are not allowed in JSON");
            default:
                if (*p_ == '-' || isDigit(*p_)) {
                    parseNumber(v);
                    return;
                }
                fail(p_, "expected a JSON value, found " + describe(p_));
        }
    }

    void parseLiteral(std::string_view word) {
        // The length is compared first so that the view cannot reach past the end. What follows
        // the word is left to the caller: "truex" passes here and fails at the x.
        if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) {
            fail(p_, "invalid literal: expected true, false or null");
        }
        p_ += word.size();
    }

    void enter(int depth) const {
        // Depths 0 to 255 pass, so 256 nested containers are accepted and the next one fails
        // before it recurses.
        if (depth >= kMaxDepth) {
            fail(p_, "arrays and objects are nested deeper than " + std::to_string(kMaxDepth) + " levels");
        }
    }

    void parseArray(Value& v, int depth) {
        enter(depth);
        v.type_ = Type::Array;
        ++p_;
        skipWhitespace();
        if (p_ < end_ && *p_ == ']') {
            ++p_;
            return;
        }
        for (;;) {
            if (p_ == end_) fail(p_, "expected an array element, found end of input");
            // The element is created inside the array and filled in place, so a finished subtree
            // need not be moved or copied.
            v.array_.emplace_back();
            parseValue(v.array_.back(), depth + 1);
            skipWhitespace();
            if (p_ < end_ && *p_ == ',') {
                ++p_;
                skipWhitespace();
                // Checked here because the next round would otherwise report the bracket as an
                // invalid value, which says less about the mistake.
                if (p_ < end_ && *p_ == ']') fail(p_, "trailing comma before ']'");
                continue;
            }
            if (p_ < end_ && *p_ == ']') {
                ++p_;
                return;
            }
            fail(p_, "expected ',' or ']' after array element, found " + describe(p_));
        }
    }

    void parseObject(Value& v, int depth) {
        enter(depth);
        v.type_ = Type::Object;
        ++p_;
        skipWhitespace();
        if (p_ < end_ && *p_ == '}') {
            ++p_;
            return;
        }
        std::unordered_set<std::string> seen;  // used only by large objects
        for (;;) {
            if (p_ == end_ || *p_ != '"') {
                fail(p_, "expected a string key in object, found " + describe(p_));
            }
            // Kept because parseString() moves the cursor past the key, while a duplicate should
            // be reported where the key starts.
            const char* keyStart = p_;
            std::string key;
            parseString(key);
            // Has to run before the member is added, or the key would be found as its own
            // duplicate.
            checkUniqueKey(v.object_, seen, key, keyStart);
            skipWhitespace();
            if (p_ == end_ || *p_ != ':') fail(p_, "expected ':' after object key, found " + describe(p_));
            ++p_;
            skipWhitespace();
            if (p_ == end_) fail(p_, "expected a JSON value, found end of input");
            v.object_.emplace_back(std::move(key), Value());
            parseValue(v.object_.back().second, depth + 1);
            skipWhitespace();
            if (p_ < end_ && *p_ == ',') {
                ++p_;
                skipWhitespace();
                if (p_ < end_ && *p_ == '}') fail(p_, "trailing comma before '}'");
                continue;
            }
            if (p_ < end_ && *p_ == '}') {
                ++p_;
                return;
            }
            fail(p_, "expected ',' or '}' after object member, found " + describe(p_));
        }
    }

    // A repeated key would be read by find() as its first occurrence and the later
    // value silently dropped; in a hand-edited data file that is always a mistake.
    void checkUniqueKey(const Value::Object& members, std::unordered_set<std::string>& seen,
                        const std::string& key, const char* at) const {
        bool duplicate = false;
        // With fewer than 32 members the set stays empty. The 33rd key finds 32 stored members,
        // fills the set with them and is then inserted itself; later keys cost one insertion each.
        if (members.size() < kLinearKeyCheck) {
            for (const Value::Member& m : members) {
                if (m.first == key) {
                    duplicate = true;
                    break;
                }
            }
        } else {
            if (seen.empty()) {
                for (const Value::Member& m : members) seen.insert(m.first);
            }
            // insert() reports whether the key was new, so one lookup both tests the key and
            // records it.
            duplicate = !seen.insert(key).second;
        }
        if (duplicate) fail(at, "duplicate key \"" + key + "\" in object");
    }

    // The hot loop works on local copies of the cursors: stores through a char
    // pointer may alias any object, so member cursors would be reloaded per byte.
    // Text is decoded into a reused scratch buffer, then copied once at its size.
    void parseString(std::string& out) {
        // Remembers the opening quote: an unterminated string is reported there, not at the end of
        // the text, where it would be hard to trace.
        const char* const open = p_;
        const char* p = p_ + 1;
        const char* const end = end_;
        char* d = scratch_.data();
        char* limit = d + scratch_.size();
        for (;;) {
            // The scratch buffer starts empty, so the first string grows it to 256 bytes and later
            // growth doubles it. Checking once per step covers every branch below, as none writes
            // more than four bytes.
            if (limit - d < 4) {  // room for the longest step, one 4-byte character
                const auto used = static_cast<std::size_t>(d - scratch_.data());
                scratch_.resize(std::max<std::size_t>(256, scratch_.size() * 2));
                // resize() may move the buffer, so both pointers are rebuilt from the number of
                // bytes used.
                d = scratch_.data() + used;
                limit = scratch_.data() + scratch_.size();
            }
            if (p == end) fail(open, "string is not terminated");
            const auto c = static_cast<unsigned char>(*p);
            if (kPlain[c]) {
                *d++ = static_cast<char>(c);
                ++p;
            } else if (c == '"') {
                break;
            } else if (c == '\\') {
                // A backslash as the last byte gives 0 here and goes to parseEscape(), which
                // reports the string as unterminated.
                const char plain = end - p >= 2 ? kUnescape[static_cast<unsigned char>(p[1])] : 0;
                if (plain != 0) {
                    *d++ = plain;
                    p += 2;
                } else {
                    const Decoded next = parseEscape(p, d, open);
                    p = next.p;
                    d = next.d;
                }
            } else if (c >= 0x80) {
                const std::size_t n = utf8SequenceLength(reinterpret_cast<const unsigned char*>(p),
                                                         reinterpret_cast<const unsigned char*>(end));
                if (n == 0) fail(p, "invalid UTF-8 in string");
                std::memcpy(d, p, n);
                d += n;
                p += n;
            } else {
                fail(p, "control character " + hex4(c).replace(0, 2, "U+") + " in string must be escaped");
            }
        }
        out.assign(scratch_.data(), static_cast<std::size_t>(d - scratch_.data()));
        // The member cursor moves only now, past the closing quote; until then p alone tracks the
        // progress.
        p_ = p + 1;
    }

    // Both cursors after an escape, the one in the text and the one in the output. They come back
    // by value so that parseString() can keep its own as plain locals.
    struct Decoded {
        const char* p;
        char* d;
    };

    // Decodes the escape at p into d: a \\u escape, or reports a bad one.
    Decoded parseEscape(const char* p, char* d, const char* open) const {
        const char* esc = p;
        if (end_ - p < 2) fail(open, "string is not terminated");
        const char c = p[1];
        p += 2;
        if (c != 'u') {
            const char plain = kUnescape[static_cast<unsigned char>(c)];
            if (plain == 0) fail(esc, "invalid escape " + describe(esc + 1) + " in string");
            *d++ = plain;
            return {p, d};
        }
        // readHex4() advances p past the digits, so p then stands where the second half of a
        // surrogate pair must begin.
        std::uint32_t cp = readHex4(p, esc);
        if (cp >= 0xDC00 && cp <= 0xDFFF) fail(esc, "lone low surrogate " + hex4(cp) + " in string");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (end_ - p < 2 || p[0] != '\\' || p[1] != 'u') {
                fail(esc, "lone high surrogate " + hex4(cp) + " in string: a low surrogate \\uDC00-\\uDFFF must follow");
            }
            const char* second = p;
            p += 2;
            const std::uint32_t low = readHex4(p, second);
            if (low < 0xDC00 || low > 0xDFFF) {
                fail(esc, "lone high surrogate " + hex4(cp) + " in string: a low surrogate \\uDC00-\\uDFFF must follow");
            }
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        return {p, appendUtf8(d, cp)};
    }

    // Reads the four hex digits at p (advancing it) of the \\u escape at esc.
    std::uint32_t readHex4(const char*& p, const char* esc) const {
        if (end_ - p < 4) fail(esc, "\\u must be followed by four hex digits");
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = hexValue(p[i]);
            if (h < 0) fail(esc, "\\u must be followed by four hex digits");
            // Four bits per digit, highest first: "00E9" passes through 0, 0 and 0xE, and ends as
            // 0xE9.
            v = (v << 4) | static_cast<std::uint32_t>(h);
        }
        p += 4;
        return v;
    }

    // Walks the number by JSON's grammar first and converts it afterwards. The marks taken on the
    // way (integer part, fraction, exponent) are needed again when the conversion reports a value
    // out of range.
    void parseNumber(Value& v) {
        const char* start = p_;
        if (*p_ == '-') ++p_;
        if (p_ == end_ || !isDigit(*p_)) fail(p_, "expected a digit after '-'");
        const char* intStart = p_;
        if (*p_ == '0') {
            ++p_;
            // A lone 0 may be followed by a fraction or an exponent but not by another digit, so
            // 0.5 passes and 05 fails.
            if (p_ < end_ && isDigit(*p_)) fail(start, "leading zeros are not allowed in numbers");
        } else {
            while (p_ < end_ && isDigit(*p_)) ++p_;
        }
        const char* intEnd = p_;
        bool integral = true;
        const char* fracStart = p_;
        if (p_ < end_ && *p_ == '.') {
            integral = false;
            ++p_;
            fracStart = p_;
            if (p_ == end_ || !isDigit(*p_)) fail(p_, "expected a digit after the decimal point");
            while (p_ < end_ && isDigit(*p_)) ++p_;
        }
        const char* fracEnd = p_;
        bool negativeExponent = false;
        long exponent = 0;
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            integral = false;
            ++p_;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-')) negativeExponent = *p_++ == '-';
            if (p_ == end_ || !isDigit(*p_)) fail(p_, "expected a digit in the exponent");
            while (p_ < end_ && isDigit(*p_)) {
                // Stops accumulating once the exponent reaches 100000, so it stays at or below
                // 999999 and cannot overflow a long; further digits are still consumed.
                if (exponent < 100000) exponent = exponent * 10 + (*p_ - '0');
                ++p_;
            }
        }

        double d = 0;
        const auto result = readDecimal(start, p_, d);
        if (result.ec == std::errc::result_out_of_range) {
            // Too small to tell from zero is read as zero; too large is an error.
            long magnitude;
            // Estimates the power of ten of the first nonzero digit, since the error alone does
            // not tell too large from too small. 123e400 has 2 + 400 = 402 and is refused.
            // 0.001e-400 skips two zeros, giving -3 - 400 = -403, and becomes zero.
            if (intEnd - intStart > 1 || *intStart != '0') {
                magnitude = static_cast<long>(intEnd - intStart) - 1;
            } else {
                const char* q = fracStart;
                while (q < fracEnd && *q == '0') ++q;
                magnitude = -static_cast<long>(q - fracStart) - 1;
            }
            magnitude += negativeExponent ? -exponent : exponent;
            if (magnitude >= 0) fail(start, "number is too large");
            // The sign survives the rounding to zero, so a tiny negative number reads as -0.0.
            d = *start == '-' ? -0.0 : 0.0;
        } else if (result.ec != std::errc() || result.ptr != p_) {
            fail(start, "invalid number");
        }
        v.type_ = Type::Number;
        v.number_ = d;
        // Describes the spelling, not the value: 100 counts as integral, while 100.0 and 1e2 do
        // not.
        v.integral_ = integral;
        // write() repeats this text unchanged, so 1.50 stays 1.50 and long digit strings keep
        // digits that a double cannot hold.
        v.numberText_.assign(start, p_);
    }
};

// Throws ParseError for bad text. The temporary Parser is gone after the call, so each parse
// starts with fresh state.
Value parse(std::string_view text) { return Parser(text).parseDocument(); }

// ---------------------------------------------------------------------------
// Writer

void writeString(std::string& out, std::string_view s) {
    // First pass: how long the escaped text is, and whether any byte is not ASCII.
    // Plain comparisons (rather than a table) let the compiler run this on whole
    // vectors; control characters are rare enough to be counted again one by one.
    std::size_t quotes = 0;
    std::size_t controls = 0;
    unsigned char high = 0;
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        quotes += static_cast<std::size_t>((c == '"') | (c == '\\'));
        controls += static_cast<std::size_t>(c < 0x20);
        // Collects the top bits of all bytes; if bit 7 is still clear after the loop, the text is
        // pure ASCII and the UTF-8 check can be skipped.
        high |= c;
    }
    std::size_t extra = quotes;
    if (controls != 0) {
        for (const char ch : s) {
            const auto c = static_cast<unsigned char>(ch);
            if (c < 0x20) extra += kExtra[c];
        }
    }
    // Text that is not UTF-8 would make the written document unreadable.
    if ((high & 0x80) != 0 && !isValidUtf8(s)) {
        // Thrown before the output is resized, so a refused string leaves nothing of itself in
        // out.
        throw std::invalid_argument("cannot write a string that is not valid UTF-8 as JSON");
    }

    const std::size_t at = out.size();
    // Reserves the exact final size, with two bytes for the quotes. The three characters a"b have
    // one extra byte and take 3 + 1 + 2 = 6. The loop below writes through a raw pointer and
    // relies on this count.
    out.resize(at + s.size() + extra + 2);
    char* d = out.data() + at;
    *d++ = '"';
    if (extra == 0) {
        // An empty view may hold a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (!s.empty()) std::memcpy(d, s.data(), s.size());
        d += s.size();
    } else {
        // Escapes sit every few bytes in item texts, so a branch per escape would
        // mispredict often: write both candidate bytes and advance by one or two.
        // The second byte lands in the slot of the closing quote at worst.
        static constexpr char digits[] = "0123456789abcdef";
        for (const char ch : s) {
            const auto c = static_cast<unsigned char>(ch);
            const char e = kEscape[c];
            if (e == 'u') [[unlikely]] {
                std::memcpy(d, "\\u00", 4);
                d[4] = digits[c >> 4];
                d[5] = digits[c & 0xF];
                d += 6;
                continue;
            }
            // For an ordinary byte the second store writes a 0 that the next character or the
            // closing quote overwrites; for an escaped one it holds the letter, and d moves by
            // two.
            d[0] = e != 0 ? '\\' : ch;
            d[1] = e;
            d += 1 + (e != 0);
        }
    }
    *d = '"';
}

void writeNumber(std::string& out, float f) {
    // JSON has no spelling for these values, so they are refused before anything is appended.
    if (!std::isfinite(f)) throw std::invalid_argument("cannot write NaN or infinity as a JSON number");
    char buf[kShortestChars];
    out.append(buf, writeShortest(buf, f));
}

void writeNumber(std::string& out, double d) {
    if (!std::isfinite(d)) throw std::invalid_argument("cannot write NaN or infinity as a JSON number");
    char buf[kShortestChars];
    out.append(buf, writeShortest(buf, d));
}

void writeNumber(std::string& out, std::int64_t i) {
    // The longest 64-bit integer, -9223372036854775808, has 20 characters, so the conversion
    // cannot run out of room and its error code needs no check.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, i);
    out.append(buf, r.ptr);
}

// Appends to out and recurses into children in stored order. If a string or number deep inside is
// refused, the exception leaves out with the part already written.
void write(std::string& out, const Value& v) {
    switch (v.type_) {
        case Type::Null: out += "null"; return;
        case Type::Bool: out += v.bool_ ? "true" : "false"; return;
        case Type::Number:
            // The order of these cases matters: source text wins so that parsed numbers are
            // repeated exactly, then floats are written at float precision, then whole numbers
            // without a fraction.
            if (!v.numberText_.empty()) {
                out += v.numberText_;
            } else if (v.isFloat_) {
                // The upper bound is exclusive because 2^63 is a double but does not fit in
                // std::int64_t, and casting it would be undefined; -2^63 does fit.
                writeNumber(out, static_cast<float>(v.number_));
            } else if (v.integral_ && v.number_ >= -0x1p63 && v.number_ < 0x1p63) {
                writeNumber(out, static_cast<std::int64_t>(v.number_));
            } else {
                writeNumber(out, v.number_);
            }
            return;
        case Type::String: writeString(out, v.string_); return;
        case Type::Array:
            out += '[';
            for (std::size_t i = 0; i < v.array_.size(); ++i) {
                if (i != 0) out += ',';
                write(out, v.array_[i]);
            }
            out += ']';
            return;
        case Type::Object:
            out += '{';
            for (std::size_t i = 0; i < v.object_.size(); ++i) {
                if (i != 0) out += ',';
                writeString(out, v.object_[i].first);
                out += ':';
                write(out, v.object_[i].second);
            }
            out += '}';
            return;
    }
}

std::string write(const Value& v) {
    std::string out;
    write(out, v);
    return out;
}

namespace {

// The caller has already indented the line on which the value starts; indent is the column for the
// closing bracket, and children sit two further in.
void writePrettyTo(std::string& out, const Value& v, std::size_t indent) {
    if (v.isArray() && v.size() != 0) {
        out += "[\n";
        const Value::Array& a = v.asArray();
        for (std::size_t i = 0; i < a.size(); ++i) {
            out.append(indent + 2, ' ');
            writePrettyTo(out, a[i], indent + 2);
            // The comma depends on whether another element follows, so the last line gets only its
            // line break and the output has no trailing comma.
            out += i + 1 < a.size() ? ",\n" : "\n";
        }
        out.append(indent, ' ');
        out += ']';
    } else if (v.isObject() && v.size() != 0) {
        out += "{\n";
        const Value::Object& o = v.asObject();
        for (std::size_t i = 0; i < o.size(); ++i) {
            out.append(indent + 2, ' ');
            writeString(out, o[i].first);
            out += ": ";
            writePrettyTo(out, o[i].second, indent + 2);
            out += i + 1 < o.size() ? ",\n" : "\n";
        }
        out.append(indent, ' ');
        out += '}';
    } else {
        // Scalars and empty containers share the compact writer, so an empty array stays [] on one
        // line.
        write(out, v);
    }
}

}  // namespace

// The text ends with the value's last character; a caller that wants a final line break has to add
// it.
std::string writePretty(const Value& v) {
    std::string out;
    writePrettyTo(out, v, 0);
    return out;
}

}  // namespace engine::json
