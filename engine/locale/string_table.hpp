#pragma once
// The designer data of localisation: the list of locales a game offers and one string
// table per locale.
//
// ---- The locale list: content/strings/locales.json ----
//
//   {"locales": [{"code": "en", "name": "English"}, {"code": "es", "name": "Español"}]}
//
// The order is the game's: code may refer to a locale by its index in this list. "code"
// names the locale's table file; it is letters, digits, '-' and '_' only, and each code
// appears once. "name" is the language as a player reads it (narration, menus). At least
// one locale; no other key is allowed.
//
// ---- A string table: content/strings/CODE.json ----
//
//   {"strings": {"gameover.title": "Game over", "pause.resume": "Resume"}}
//
// A key is letters, digits, '.', '_' and '-' only, and appears once in its table; a text
// is any string. No other key is allowed. Whether every table holds every key is the
// content's business (its tests say so): a table may lack a key another one has.
//
// Every mistake is a LoadError naming the file and, where there is one, the key.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/json.hpp"

namespace engine {

struct Locale {
    std::string code;
    std::string name;
};

class LocaleList {
public:
    static constexpr const char* kFolder = "strings";
    static constexpr const char* kName = "locales";

    // Throws std::invalid_argument on an empty list, a bad or repeated code.
    explicit LocaleList(std::vector<Locale> locales);
    static LocaleList fromJson(const json::Value& doc, const std::string& displayName);

    const std::vector<Locale>& locales() const { return locales_; }

private:
    std::vector<Locale> locales_;
};

class StringTable {
public:
    static constexpr const char* kFolder = "strings";

    // Entries in the order the file gives them. Throws std::invalid_argument on a bad or
    // repeated key.
    StringTable(std::string code, std::vector<std::pair<std::string, std::string>> entries);
    // `displayName` is the file as messages name it, "strings/en.json"; the table's code is
    // the file name without folder and extension.
    static StringTable fromJson(const json::Value& doc, const std::string& displayName);

    const std::string& code() const { return code_; }
    // The text of `key`, or null when this table lacks it.
    const std::string* find(std::string_view key) const;
    const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }

    // What a key or a locale code may be made of.
    static bool validKey(std::string_view key);
    static bool validCode(std::string_view code);

private:
    std::string code_;
    std::vector<std::pair<std::string, std::string>> entries_;
    std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace engine
