/*
 * Turns a valid text into a damaged or odd one through a short chain of random edits, all drawn
 * from one seeded generator. variant() picks a starting text and runs mutateOnce(), and each edit
 * works on the output of the one before. An edit changes a parsed JSON tree, a list of lines or
 * the bare bytes, and the byte edits step in when a tree edit cannot be done. The constructor
 * gathers the words, strings and documents that edits borrow; later calls just read them. The
 * order of random draws is part of the result, so adding or moving a draw changes what existing
 * seeds produce.
 */
#include "fuzz/harness/mutator.hpp"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <set>

#include "engine/core/json.hpp"

namespace gatefall::fuzz {

namespace json = engine::json;

// Gives the same number as call caseIndex + 1 of next() on an Rng seeded with runSeed, but without
// stepping through the earlier ones. Case 0 therefore matches the first draw. Unsigned arithmetic
// wraps, so any index is valid.
std::uint64_t mixSeed(std::uint64_t runSeed, std::uint64_t caseIndex) {
    std::uint64_t z = runSeed + 0x9E3779B97F4A7C15ull * (caseIndex + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The state moves by a fixed odd step and the output is a scrambled copy of it, so even seed 0
// gives usable numbers. Changing a constant or a shift here changes the variant behind each
// recorded seed.
std::uint64_t Rng::next() {
    s_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = s_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

namespace {

std::string repeat(std::string_view s, std::size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
}

// The fragments are pieces of text, not parsed values, because many of them are not valid JSON and
// could not be held in a json::Value. None is empty, which mutateJson relies on when it tests
// whether a fragment was chosen.
std::vector<std::string> makeFragments() {
    std::vector<std::string> f = {
        // Numbers at and past the edges of every field type.
        "0", "-0", "-1", "1", "2", "0.5", "-0.5", "1.0", "2.0", "1e0", "1E2", "1e-7", "-2147483648", "2147483647",
        "2147483648", "-2147483649", "4294967296", "9007199254740993", "1e15", "1e19", "-1e19",
        "3.4028234663852886e38", "3.4028236e38", "3.5e38", "-3.5e38", "1e39", "1e300", "-1e300",
        "1.7976931348623157e308", "1e309", "-1e309", "1e-45", "1e-46", "1e-400", "-1e-400", "4.9e-324",
        "123456789012345678901234567890", "0.1", "100000000000000000000000000000000000000000.5", "1e99999999999",
        // Numbers as JSON has none.
        "NaN", "-NaN", "Infinity", "-Infinity", "nan", "inf", "+1", "01", ".5", "5.", "1e", "0x10", "1_000",
        "\"NaN\"", "\"Infinity\"", "\"1e999\"", "\"12\"", "\"-1\"", "\"true\"",
        // Values of every type.
        "null", "true", "false", "\"\"", "\"x\"", "[]", "{}", "[1]", "[\"x\"]", "{\"a\":1}", "[[]]", "[null]",
        "[{}]", "{\"\":null}",
        // Escapes and characters.
        "\"\\u0000\"", "\"a\\u0000b\"", "\"\\u00e9\"", "\"\\u20ac\"", "\"\\ud83d\\ude00\"", "\"\\ud800\"",
        "\"\\udc00\"", "\"\\ud800\\u0041\"", "\"\\uFFFF\"", "\"\\uFEFF\"", "\"\\u001f\"", "\"\\/\"", "\"\\x41\"",
        "\"\\u12\"", "\"\\\"\"", "\"\\\\\"", "\"\t\"", "\"\n\"", "\"\x7f\"", "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"",
        "\"/\"", "\"..\"", "\"Player/\"", "\"/Player\"", "\"a/../b\"", "\"  \"",
        // Broken UTF-8, inside and outside strings.
        "\"\xff\"", "\"\xc3\"", "\"\xc3(\"", "\"\xe2\x82\"", "\"\xc0\xaf\"", "\"\xed\xa0\x80\"", "\"\xf4\x90\x80\x80\"",
        "\"\xf8\x88\x80\x80\x80\"", "\"\x80\"", "\xff", "\xef\xbb\xbf",
    };
    // Nesting just inside and past the parser's limit, and far past it.
    for (std::size_t depth : {200u, 255u, 256u, 257u, 300u, 5000u}) {
        // Arrays and objects are nested separately, since they open a level in different ways. A
        // depth of 3 would give [[[]]] here and {"a":{"a":{"a":1}}} on the next line.
        f.push_back(repeat("[", depth) + repeat("]", depth));
        f.push_back(repeat("{\"a\":", depth) + "1" + repeat("}", depth));
    }
    // Mixes both kinds of container: 100 arrays, then 100 pairs of object and array, so 300 levels
    // in all, closed in reverse order.
    f.push_back(repeat("[", 100) + repeat("{\"a\":[", 100) + repeat("]}", 100) + repeat("]", 100));
    // Long strings, plain and escaped.
    f.push_back("\"" + std::string(70000, 'a') + "\"");
    // Source length and decoded length differ: 10000 escapes of six characters are 60000 bytes of
    // text but decode to 20000 bytes of UTF-8. The next line holds the same string unescaped.
    f.push_back("\"" + repeat("\\u00e9", 10000) + "\"");
    f.push_back("\"" + repeat("\xc3\xa9", 10000) + "\"");
    f.push_back("\"" + repeat("\\\"", 5000) + "\"");
    // Each repetition is a surrogate pair, so 12 characters of source decode to one 4-byte
    // character.
    f.push_back("\"" + repeat("\\ud83d\\ude00", 3000) + "\"");
    // Long arrays and wide objects, one with a repeated key past the parser's linear check.
    f.push_back("[" + repeat("0,", 5000) + "0]");
    f.push_back("[" + repeat("\"x\",", 2000) + "\"x\"]");
    {
        std::string wide = "{";
        for (int i = 0; i < 100; ++i) wide += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
        // The loop leaves a comma at the end of the text, which lets k5 follow as a second member
        // with that key: 5 first, 0 last. The concatenation makes a new string, so the comma is
        // still there to become the closing brace below.
        f.push_back(wide + "\"k5\":0}");
        wide.back() = '}';
        f.push_back(wide);
    }
    return f;
}

// Splits at blanks and line breaks. A run of them gives no empty words, and a text of blanks alone
// gives an empty list, which callers must handle.
std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> out;
    std::string w;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (!w.empty()) out.push_back(std::move(w));
            // A moved-from string has an unspecified value, so it must be cleared before the next
            // word is built in it.
            w.clear();
        } else {
            w += c;
        }
    }
    if (!w.empty()) out.push_back(std::move(w));
    return out;
}

// Keys are stored with their quotes, so a byte edit can insert one as a JSON string. Edits that
// set a key in the tree take the quotes off again. The set drops duplicates and sorts, which keeps
// the dictionary order the same from run to run.
void collectKeys(const json::Value& v, std::set<std::string>& keys) {
    if (v.isObject()) {
        for (const auto& [k, m] : v.asObject()) {
            keys.insert("\"" + k + "\"");
            collectKeys(m, keys);
        }
    } else if (v.isArray()) {
        for (const auto& e : v.asArray()) collectKeys(e, keys);
    }
}

// Gathers values but not keys, at any depth. Strings of 200 bytes or more are left out, which
// keeps long texts from being copied into variants as ordinary values.
void collectStrings(const json::Value& v, std::set<std::string>& strings) {
    if (v.isString() && v.asString().size() < 200) strings.insert(v.asString());
    if (v.isObject())
        for (const auto& [k, m] : v.asObject()) collectStrings(m, strings);
    else if (v.isArray())
        for (const auto& e : v.asArray()) collectStrings(e, strings);
}

// Lists a node before its children, so the root is at index 0, which mutateJson relies on. The
// pointers lead into the document itself and can dangle once a container is changed, so collect
// again after an edit.
void collect(json::Value& v, std::vector<json::Value*>& out) {
    out.push_back(&v);
    if (v.isObject())
        for (auto& [k, m] : v.asObject()) collect(m, out);
    else if (v.isArray())
        for (auto& e : v.asArray()) collect(e, out);
}

// Stands in the tree for text that the JSON writer could not produce. It is plain ASCII with
// nothing to escape, so it can be found in the written output and replaced there, quotes included.
constexpr std::string_view kMark = "@@gatefall-fuzz-mark@@";

// A copy of a random node of `doc` or, for type confusion with realistic values, of
// another valid text.
json::Value someNode(Rng& rng, std::vector<json::Value*>& nodes, const std::vector<json::Value>& donors) {
    if (!donors.empty() && rng.chance(30)) {
        // Works on a copy, since collect() needs a document it may change and the donors are
        // shared by all variants.
        json::Value other = rng.pick(donors);
        std::vector<json::Value*> on;
        collect(other, on);
        return *rng.pick(on);
    }
    // Returns a copy, not a reference. The node picked may be an ancestor of the one being
    // replaced, and the copy lets a document be placed inside itself without a cycle.
    return *rng.pick(nodes);
}

}  // namespace

// The list is built on the first call and then kept, so references into it stay valid and an index
// means the same fragment throughout the run.
const std::vector<std::string>& hostileFragments() {
    static const std::vector<std::string> fragments = makeFragments();
    return fragments;
}

std::string quoteRaw(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out = "\"";
    for (char ch : bytes) {
        // Plain char may be signed. Without the cast a byte such as 0xC3 would be negative, pass
        // the test for control characters and index the digits out of range.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            out += "\\u00";
            out += digits[c >> 4];
            out += digits[c & 0xF];
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

// The limit counts bytes of input, not of output: an escaped byte takes up to four characters, so
// the result can be longer than the limit.
std::string printable(std::string_view input, std::size_t limit) {
    auto escape = [](std::string_view s) {
        static constexpr char digits[] = "0123456789ABCDEF";
        std::string out;
        for (char ch : s) {
            const auto c = static_cast<unsigned char>(ch);
            // Writes the escape and then a real line break, so the message shows where a newline
            // was and still keeps the layout of the text.
            if (c == '\n') out += "\\n\n";
            else if (c == '\\') out += "\\\\";
            else if (c >= 0x20 && c < 0x7F) out += ch;
            else {
                out += "\\x";
                out += digits[c >> 4];
                out += digits[c & 0xF];
            }
        }
        return out;
    };
    if (input.size() <= limit) return escape(input);
    // Keeps both ends, as a fault may sit at either. With a limit of 600, an input of 1000 bytes
    // shows its first and last 300 and reports 400 left out. An odd limit is rounded down.
    const std::size_t half = limit / 2;
    return escape(input.substr(0, half)) + "\n[... " + std::to_string(input.size() - 2 * half) + " bytes left out, " +
           std::to_string(input.size()) + " in all ...]\n" + escape(input.substr(input.size() - half));
}

Mutator::Mutator(Format format, std::vector<std::string> seeds, std::vector<std::string> dictionary,
                 std::vector<std::string> donors)
    : format_(format), seeds_(std::move(seeds)), dictionary_(std::move(dictionary)) {
    // Reads the member, because the parameter has already been moved from. Seeds come before
    // donors in the joined list.
    donors_ = seeds_;
    donors_.insert(donors_.end(), donors.begin(), donors.end());
    std::set<std::string> extra, strings;
    for (const std::string& s : donors_) {
        if (format_ == Format::Json) {
            // A text that does not parse, such as an empty one, adds no keys, strings or document,
            // but stays in donors_ as material for byte edits.
            try {
                json::Value doc = json::parse(s);
                collectKeys(doc, extra);
                collectStrings(doc, strings);
                donorDocs_.push_back(std::move(doc));
            } catch (const json::ParseError&) {
            }
        } else {
            for (auto& w : words(s)) extra.insert(w);
        }
    }
    dictionary_.insert(dictionary_.end(), extra.begin(), extra.end());
    // pick() reads element 0 of an empty list, so the dictionary needs at least one entry. The
    // same holds for strings_ below.
    if (dictionary_.empty()) dictionary_.push_back("0");
    strings_.assign(strings.begin(), strings.end());
    if (strings_.empty()) strings_.push_back("x");
}

// Repeats the first draw of variant() on a fresh generator. The two agree only while choosing the
// seed text stays the first draw there.
std::size_t Mutator::seedOf(std::uint64_t seed) const { return Rng(seed).below(seeds_.size()); }

std::string Mutator::variant(std::uint64_t seed, std::string* how) const {
    Rng rng(seed);
    // With no seeds this gives index 0 without drawing a number, and the variant grows from an
    // empty text.
    std::size_t which = rng.below(seeds_.size());
    std::string text = seeds_.empty() ? std::string() : seeds_[which];
    std::string steps = "seed text " + std::to_string(which);
    // Mostly one mutation: a single fault reaches further than several at once.
    const std::size_t roll = rng.below(100);
    // One mutation in 50% of cases, two in 25%, three in 15% and four in 10%. A roll of 80, for
    // example, gives three.
    const std::size_t n = roll < 50 ? 1 : roll < 75 ? 2 : roll < 90 ? 3 : 4;
    for (std::size_t i = 0; i < n; ++i) mutateOnce(rng, text, steps);
    if (how) *how = std::move(steps);
    return text;
}

// Picks the level to work at. JSON gets a tree edit 80% of the time, but an earlier byte edit may
// have left the text unparsable; mutateJson then returns false and a byte edit follows. Line
// scripts get a line edit 65% of the time and a byte edit otherwise.
void Mutator::mutateOnce(Rng& rng, std::string& text, std::string& how) const {
    if (format_ == Format::Json) {
        if (rng.chance(80) && mutateJson(rng, text, how, 0)) return;
    } else if (rng.chance(65)) {
        mutateLines(rng, text, how);
        return;
    }
    mutateBytes(rng, text, how);
}

// Parses the text, changes one place in the tree, writes it out and then swaps the mark for raw
// text if one was used. Returns false, with the text unchanged, if it does not parse or no
// suitable container turns up. The depth is 0 for a whole document and 1 for JSON held in one of
// its strings.
bool Mutator::mutateJson(Rng& rng, std::string& text, std::string& how, int depth) const {
    json::Value doc;
    try {
        doc = json::parse(text);
    } catch (const json::ParseError&) {
        return false;
    }
    // A text with line breaks is written back indented, so a document laid out over several lines
    // stays that way through later edits.
    const bool pretty = text.find('\n') != std::string::npos;
    std::vector<json::Value*> nodes;
    collect(doc, nodes);
    // Prefers nodes below the root, since replacing the root discards the whole document. With 4
    // nodes, below(3) plus 1 gives index 1 to 3. A document of one node has just its root to
    // offer.
    json::Value* n = nodes.size() > 1 && rng.chance(95) ? nodes[1 + rng.below(nodes.size() - 1)] : nodes[0];
    std::string raw;  // written in place of the mark
    // Use this at most once per mutation: there is one raw text, and only the first mark in the
    // output is replaced.
    auto hostile = [&] {
        raw = rng.pick(hostileFragments());
        return json::Value(std::string(kMark));
    };

    // The number of case labels sets the weight: a same-type change and a hostile fragment have 3
    // chances in 15 each, the other kinds 1 in 15.
    switch (rng.below(15)) {
        case 12:
        case 13:
        case 14: {
            // Same type, other value: passes the type checks and reaches what uses it.
            how += ", json: a value changes but keeps its type";
            static const std::vector<std::string> kNumbers = {
                "0", "-1", "1", "2", "0.5", "-0.5", "3", "10", "100", "1e6", "-1e6", "2147483647", "-2147483648",
                "1e-7", "3.5e38", "1e300", "-1e300", "360", "-360", "31", "32", "64", "1000000", "0.0001", "-0"};
            if (n->isNumber()) {
                // Goes through the mark so that the number appears exactly as spelled here, such
                // as 1e6 or -0, and not in the writer's own format.
                raw = rng.pick(kNumbers);
                *n = json::Value(std::string(kMark));
            } else if (n->isString()) {
                const std::string& word = rng.pick(strings_);
                // About 15% become empty and 13% keep their text with one character added; the
                // rest take a string seen in the seeds or donors.
                if (rng.chance(15)) *n = json::Value(std::string());
                else if (rng.chance(15)) *n = json::Value(n->asString() + (rng.chance(50) ? "/" : "x"));
                else *n = json::Value(word);
            } else if (n->isBool()) {
                *n = json::Value(!n->asBool());
            } else {
                *n = hostile();
            }
            break;
        }
        case 0:
        case 1:
        case 2:
            how += ", json: a value becomes a hostile fragment";
            *n = hostile();
            break;
        case 3:
            how += ", json: a value becomes another value";
            *n = someNode(rng, nodes, donorDocs_);
            break;
        case 4: {
            how += ", json: a member is removed";
            json::Value* o = nullptr;
            // Tries a few random nodes instead of listing the objects. A document with few of them
            // may miss all eight times, and the caller then falls back to a byte edit.
            for (int tries = 0; tries < 8 && !o; ++tries)
                if (json::Value* c = rng.pick(nodes); c->isObject() && c->size() > 0) o = c;
            if (!o) return false;
            auto& members = o->asObject();
            members.erase(members.begin() + static_cast<std::ptrdiff_t>(rng.below(members.size())));
            break;
        }
        case 5: {
            how += ", json: a key is repeated";
            json::Value* o = nullptr;
            for (int tries = 0; tries < 8 && !o; ++tries)
                if (json::Value* c = rng.pick(nodes); c->isObject() && c->size() > 0) o = c;
            if (!o) return false;
            auto& members = o->asObject();
            // Copied before the insertion, which may move the members and would leave a reference
            // dangling.
            json::Value::Member copy = members[rng.below(members.size())];
            // In half the cases the two members with this key also differ in value, so it matters
            // which one a reader takes.
            if (rng.chance(50)) copy.second = hostile();
            // The range includes the end, so the repeat can land before or after the original.
            members.insert(members.begin() + static_cast<std::ptrdiff_t>(rng.below(members.size() + 1)),
                           std::move(copy));
            break;
        }
        case 6: {
            how += ", json: a key is renamed";
            json::Value* o = nullptr;
            for (int tries = 0; tries < 8 && !o; ++tries)
                if (json::Value* c = rng.pick(nodes); c->isObject() && c->size() > 0) o = c;
            if (!o) return false;
            auto& key = o->asObject()[rng.below(o->size())].first;
            const std::string& word = rng.pick(dictionary_);
            // Strips the quotes that collectKeys added. The length test matters for a word that is
            // a lone quote, where size() - 2 would wrap around to a huge count.
            if (rng.chance(60) && word.size() >= 2 && word.front() == '"') key = word.substr(1, word.size() - 2);
            else if (rng.chance(50) && !key.empty()) key[0] = static_cast<char>(key[0] ^ 0x20);
            else key += "x";
            break;
        }
        case 7: {
            how += ", json: a member is added";
            json::Value* o = nullptr;
            // An empty object will do here, unlike for the edits that need an existing member.
            for (int tries = 0; tries < 8 && !o; ++tries)
                if (json::Value* c = rng.pick(nodes); c->isObject()) o = c;
            if (!o) return false;
            const std::string& word = rng.pick(dictionary_);
            std::string key = word.size() >= 2 && word.front() == '"' ? word.substr(1, word.size() - 2) : word;
            // The value must be complete before the insertion below, because someNode reads
            // through pointers that the insertion may invalidate.
            json::Value value = rng.chance(50) ? someNode(rng, nodes, donorDocs_) : hostile();
            auto& members = o->asObject();
            members.insert(members.begin() + static_cast<std::ptrdiff_t>(rng.below(members.size() + 1)),
                           {std::move(key), std::move(value)});
            break;
        }
        case 8: {
            how += ", json: an array grows";
            json::Value* a = nullptr;
            for (int tries = 0; tries < 8 && !a; ++tries)
                if (json::Value* c = rng.pick(nodes); c->isArray()) a = c;
            if (!a) return false;
            auto& elems = a->asArray();
            json::Value extra = elems.empty() || rng.chance(30) ? hostile() : elems[rng.below(elems.size())];
            // Usually adds 1 to 3 copies, but one time in five up to 200, to reach code that
            // depends on the size of an array.
            const std::size_t copies = rng.chance(20) ? 1 + rng.below(200) : 1 + rng.below(3);
            // A non-empty raw text means the new element is the mark, as no fragment is empty.
            if (!raw.empty()) {
                // One mark only: the others stay plain copies of a real element.
                elems.insert(elems.begin() + static_cast<std::ptrdiff_t>(rng.below(elems.size() + 1)), std::move(extra));
                break;
            }
            // Each copy gets its own position, drawn from the current length, so copies end up
            // scattered among the old elements.
            for (std::size_t i = 0; i < copies; ++i)
                elems.insert(elems.begin() + static_cast<std::ptrdiff_t>(rng.below(elems.size() + 1)), extra);
            break;
        }
        case 9:
            how += ", json: a container is emptied";
            // Containers keep their type and lose their content; a scalar turns into an empty
            // array or object.
            if (n->isArray()) n->asArray().clear();
            else if (n->isObject()) n->asObject().clear();
            else *n = rng.chance(50) ? json::Value::array() : json::Value::object();
            break;
        case 10: {
            how += ", json: a value is wrapped";
            // The value is copied out first because its node is overwritten by the wrapper. A 1
            // becomes [1], {"value":1} or {"fields":1}.
            json::Value inner = *n;
            if (rng.chance(50)) {
                *n = json::Value::array();
                n->push_back(std::move(inner));
            } else {
                json::Value o = json::Value::object();
                o[rng.chance(50) ? "value" : "fields"] = std::move(inner);
                *n = std::move(o);
            }
            break;
        }
        case 11: {
            // A string that holds JSON, like an inventory entry: mutate what it holds.
            std::vector<json::Value*> holders;
            // Only the outer document is searched for such strings. The recursive call has depth
            // 1, finds no holders and takes the branch below, so recursion ends after one level.
            if (depth == 0)
                for (json::Value* c : nodes)
                    if (c->isString() && !c->asString().empty() &&
                        (c->asString().front() == '{' || c->asString().front() == '['))
                        holders.push_back(c);
            if (holders.empty()) {
                how += ", json: a value becomes a hostile fragment";
                *n = hostile();
                break;
            }
            json::Value* h = rng.pick(holders);
            std::string inner = h->asString();
            std::string innerHow;
            if (!mutateJson(rng, inner, innerHow, depth + 1)) mutateBytes(rng, inner, innerHow);
            // Step names begin with a comma and a space, which are cut off inside the brackets.
            // The empty check is needed because substr(2) throws on an empty string.
            how += ", json: in a string that holds JSON (" + innerHow.substr(innerHow.empty() ? 0 : 2) + ")";
            // Quoted by hand and placed through the mark, since a byte edit may have left the
            // inner text with invalid UTF-8 that the writer would refuse.
            raw = quoteRaw(inner);
            *h = json::Value(std::string(kMark));
            break;
        }
    }

    std::string out = pretty ? json::writePretty(doc) : json::write(doc);
    if (!raw.empty()) {
        // The quotes are replaced along with the mark, so the fragment stands as a bare value:
        // with 1e309, {"a":"mark"} turns into {"a":1e309}.
        const std::string quoted = "\"" + std::string(kMark) + "\"";
        if (auto at = out.find(quoted); at != std::string::npos) out.replace(at, quoted.size(), raw);
    }
    text = std::move(out);
    return true;
}

// Edits without regard to format, so the result may no longer parse. An edit that needs an
// existing byte or word leaves the text as it is when there is none.
void Mutator::mutateBytes(Rng& rng, std::string& text, std::string& how) const {
    static const char kInteresting[] = {'\0', '\xff', '"', '\\', '{', '}', '[', ']', ',', ':', '\n', '\r',
                                        '#',  ' ',    '-', '.',  'e', '0', '9', '\t', '\x80', '\xc3', '/'};
    const std::size_t size = text.size();
    // pos(0) is the index of an existing byte; pos(1) also allows the end, where text can be
    // inserted. Both use the size taken at the start, so draw them before changing the text.
    auto pos = [&](std::size_t extra) { return rng.below(size + extra); };
    switch (rng.below(9)) {
        case 0:
            if (size == 0) break;
            how += ", bytes: a bit flips";
            // Flips one of the eight bits: with bit 3, A (0x41) becomes I (0x49).
            text[pos(0)] ^= static_cast<char>(1u << rng.below(8));
            break;
        case 1:
            if (size == 0) break;
            how += ", bytes: a byte is replaced";
            text[pos(0)] = kInteresting[rng.below(sizeof kInteresting)];
            break;
        case 2: {
            how += ", bytes: bytes are inserted";
            std::string ins;
            // The second chance applies to what the first leaves: 40% a dictionary word, 24% a
            // hostile fragment and 36% a run of 1 to 8 single bytes.
            if (rng.chance(40)) ins = rng.pick(dictionary_);
            else if (rng.chance(40)) ins = rng.pick(hostileFragments());
            else
                for (std::size_t i = 0, n = 1 + rng.below(8); i < n; ++i)
                    ins += rng.chance(50) ? kInteresting[rng.below(sizeof kInteresting)] : static_cast<char>(rng.below(256));
            text.insert(pos(1), ins);
            break;
        }
        case 3: {
            if (size == 0) break;
            how += ", bytes: bytes are deleted";
            std::size_t at = pos(0);
            // The length may run past the end of the text, where erase() stops by itself.
            std::size_t len = rng.chance(80) ? 1 + rng.below(16) : 1 + rng.below(size);
            text.erase(at, len);
            break;
        }
        case 4: {
            if (size == 0) break;
            how += ", bytes: bytes are repeated";
            std::size_t at = pos(0);
            // Limited to the bytes that remain, then the piece is inserted in front of itself:
            // abcd with position 1 and length 2 becomes abcbcd.
            std::size_t len = std::min<std::size_t>(1 + rng.below(64), size - at);
            text.insert(at, text.substr(at, len));
            break;
        }
        case 5:
            how += ", bytes: the text is cut short";
            // The new length is below the old one, so at least one byte goes; an empty text stays
            // empty.
            text.resize(pos(0));
            break;
        case 6: {
            how += ", bytes: two valid texts are spliced";
            const std::string& other = rng.pick(donors_);
            std::string head = text.substr(0, pos(1));
            // The two cuts are drawn independently, so the tail seldom continues where the head
            // stopped. Either part can be empty.
            text = head + other.substr(rng.below(other.size() + 1));
            break;
        }
        case 7: {
            how += ", bytes: a piece of another valid text is inserted";
            const std::string& other = rng.pick(donors_);
            std::size_t at = rng.below(other.size() + 1);
            std::size_t len = std::min<std::size_t>(1 + rng.below(200), other.size() - at);
            text.insert(pos(1), other.substr(at, len));
            break;
        }
        case 8: {
            how += ", bytes: a word is replaced";
            // Holds start and length of each run between blanks and JSON punctuation. In {"a":1}
            // these are (1, 3) for the quoted key and (5, 1) for the number.
            std::vector<std::pair<std::size_t, std::size_t>> spans;
            std::size_t i = 0;
            while (i < size) {
                while (i < size && std::string_view(" \t\n\r,:[]{}").find(text[i]) != std::string_view::npos) ++i;
                std::size_t start = i;
                while (i < size && std::string_view(" \t\n\r,:[]{}").find(text[i]) == std::string_view::npos) ++i;
                if (i > start) spans.emplace_back(start, i - start);
            }
            if (spans.empty()) break;
            auto [at, len] = rng.pick(spans);
            text.replace(at, len, rng.chance(50) ? rng.pick(dictionary_) : rng.pick(hostileFragments()));
            break;
        }
    }
}

// Splits the text at newlines, edits the list and joins it again. A carriage return stays at the
// end of its line, so Windows line endings survive the round trip.
void Mutator::mutateLines(Rng& rng, std::string& text, std::string& how) const {
    std::vector<std::string> lines;
    {
        std::size_t start = 0;
        for (;;) {
            std::size_t end = text.find('\n', start);
            // The part after the last newline is kept even when empty. A trailing newline is thus
            // restored by the join, and an empty text gives one empty line, so line() has
            // something to return.
            lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    // Returns a reference into the list, which an insertion can invalidate. Cases that add lines
    // therefore copy the text first.
    auto line = [&]() -> std::string& { return lines[rng.below(lines.size())]; };
    switch (rng.below(8)) {
        case 0:
            how += ", lines: a line is removed";
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(rng.below(lines.size())));
            if (lines.empty()) lines.emplace_back();
            break;
        case 1: {
            how += ", lines: a line is repeated";
            std::string copy = line();
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(rng.below(lines.size() + 1)), copy);
            break;
        }
        case 2:
            how += ", lines: two lines swap";
            // Both draws may pick the same line, and then nothing changes.
            std::swap(line(), line());
            break;
        case 3: {
            how += ", lines: a word is replaced";
            std::string& l = line();
            auto w = words(l);
            // A blank line has no word to replace, so it becomes a single dictionary word.
            if (w.empty()) {
                l = rng.pick(dictionary_);
                break;
            }
            std::size_t k = rng.below(w.size());
            // Some fragments contain a newline, so the replacement can also split the line in two.
            w[k] = rng.chance(80) ? rng.pick(dictionary_) : rng.pick(hostileFragments());
            l.clear();
            // Words are joined by one space, or a tab one time in ten, so the original indentation
            // and spacing are lost.
            for (auto& x : w) l += (l.empty() ? "" : (rng.chance(10) ? "\t" : " ")) + x;
            break;
        }
        case 4: {
            how += ", lines: a line of dictionary words is added";
            std::string l;
            for (std::size_t i = 0, n = 1 + rng.below(5); i < n; ++i) l += (i ? " " : "") + rng.pick(dictionary_);
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(rng.below(lines.size() + 1)), l);
            break;
        }
        case 5: {
            how += ", lines: a word is added";
            std::string& l = line();
            l += (rng.chance(50) ? " " : "  ") + rng.pick(dictionary_);
            break;
        }
        case 6: {
            how += ", lines: many lines are added";
            std::string copy = line();
            // Adds 50 to 549 copies at the end, to reach code that depends on the number of lines.
            for (std::size_t i = 0, n = 50 + rng.below(500); i < n; ++i) lines.push_back(copy);
            break;
        }
        case 7: {
            how += ", lines: a line ending changes";
            std::string& l = line();
            static const char* const kEnds[] = {"\r", " #", "#x", "\t", " ", "\0", "\r\r", "\xff"};
            const char* e = kEnds[rng.below(std::size(kEnds))];
            // The NUL entry has length 0 as a C string, so its one byte has to be asked for
            // explicitly.
            l += std::string(e, e[0] == '\0' ? 1 : std::char_traits<char>::length(e));
            break;
        }
    }
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out += '\n';
        out += lines[i];
    }
    text = std::move(out);
}

}  // namespace gatefall::fuzz
