#pragma once
// Hostile variants of valid texts, for the deterministic fuzz tests. A variant depends
// only on the seed it was made with, so a failing case is replayed from its seed alone.
//
// Byte mutations (flips, insertions, deletions, truncations, splices of two valid texts)
// reach the parsers; JSON-aware mutations keep a document well formed while giving it
// wrong types, out-of-range numbers, deep nesting, long strings, duplicate keys, unusual
// escapes and broken UTF-8, so they reach the readers behind the parsers. A string that
// itself holds JSON (an inventory entry) is mutated as JSON too.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json.hpp"

namespace gatefall::fuzz {

// splitmix64: the seeds of case i of a run are spread over the whole 64-bit range.
std::uint64_t mixSeed(std::uint64_t runSeed, std::uint64_t caseIndex);

class Rng {
public:
    explicit Rng(std::uint64_t seed) : s_(seed) {}
    std::uint64_t next();
    // Uniform in [0, n); 0 when n is 0.
    std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(next() % n); }
    bool chance(unsigned percent) { return below(100) < percent; }
    template <class T>
    const T& pick(const std::vector<T>& v) {
        return v[below(v.size())];
    }

private:
    std::uint64_t s_;
};

enum class Format {
    Json,   // data files, saved games, item texts
    Lines,  // input scripts: words on lines
};

class Mutator {
public:
    // `seeds` are valid texts of the input; `dictionary` holds words worth trying in it
    // (the words of the seeds are added). `donors` are further valid texts that variants
    // take pieces and values from but never start from.
    Mutator(Format format, std::vector<std::string> seeds, std::vector<std::string> dictionary = {},
            std::vector<std::string> donors = {});

    const std::vector<std::string>& seeds() const { return seeds_; }

    // One variant of a seed, made by one to four mutations; `how` gets their names.
    std::string variant(std::uint64_t seed, std::string* how = nullptr) const;
    // The index of the seed text variant(seed) starts from.
    std::size_t seedOf(std::uint64_t seed) const;

private:
    Format format_;
    std::vector<std::string> seeds_;
    std::vector<std::string> donors_;  // the seeds and the donors
    std::vector<engine::json::Value> donorDocs_;  // those that are JSON, parsed once
    std::vector<std::string> dictionary_;
    std::vector<std::string> strings_;  // string values of the JSON seeds

    void mutateOnce(Rng& rng, std::string& text, std::string& how) const;
    bool mutateJson(Rng& rng, std::string& text, std::string& how, int depth) const;
    void mutateBytes(Rng& rng, std::string& text, std::string& how) const;
    void mutateLines(Rng& rng, std::string& text, std::string& how) const;
};

// Raw JSON fragments that stress a reader: numbers out of every range, wrong types,
// nesting past the parser's limit, strings with odd escapes or broken UTF-8.
const std::vector<std::string>& hostileFragments();

// A JSON string literal of `bytes`, escaping only what JSON requires, so bytes that are
// not UTF-8 stay as they are (the writer of the engine refuses those).
std::string quoteRaw(std::string_view bytes);

// `input` made readable for a failure message: escaped, and cut past `limit` bytes.
std::string printable(std::string_view input, std::size_t limit = 600);

}  // namespace gatefall::fuzz
