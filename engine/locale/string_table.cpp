/*
 * Turns parsed JSON into a checked LocaleList or StringTable. Each fromJson() checks the
 * document's shape and gathers plain values, then hands them to the constructor, which checks the
 * rules that code-built objects must meet too, such as valid and unique names. Constructors throw
 * std::invalid_argument because they know no file; fromJson() catches it and rethrows through
 * failIn() as a LoadError with the file name in front.
 */
#include "engine/locale/string_table.hpp"

#include <stdexcept>

#include "engine/scene/scene_file.hpp"

namespace engine {

namespace {

// Being noreturn, it lets callers use a pointer right after its null check and end a catch block
// without returning a value.
[[noreturn]] void failIn(const std::string& file, const std::string& what) { throw LoadError(file + ": " + what); }

// Spelled-out ASCII ranges keep the answer independent of the C locale; the bytes of a letter such
// as "ñ" fail.
bool wordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

std::string shown(std::string_view s) {
    // Keys in messages are short; a long or odd one is cut rather than flooding the line.
    std::string out(s.substr(0, 60));
    if (s.size() > 60) out += "...";
    return "\"" + out + "\"";
}

// Takes "strings/en.json" to "en.json" and then to "en". Both size tests are strict, so a name
// that is nothing but the folder or the extension stays whole instead of becoming empty.
std::string codeOf(const std::string& displayName) {
    std::string name = displayName;
    const std::string prefix = std::string(StringTable::kFolder) + "/";
    if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) name = name.substr(prefix.size());
    if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0) name.resize(name.size() - 5);
    return name;
}

}  // namespace

bool StringTable::validKey(std::string_view key) {
    if (key.empty()) return false;
    for (char c : key)
        if (!wordChar(c) && c != '.') return false;
    return true;
}

// Stricter than validKey(): a dot is refused, so "pt-BR" passes and "en.json" does not. The code
// becomes part of a file name, and slashes are refused as well.
bool StringTable::validCode(std::string_view code) {
    if (code.empty()) return false;
    for (char c : code)
        if (!wordChar(c)) return false;
    return true;
}

// ---- LocaleList ----

LocaleList::LocaleList(std::vector<Locale> locales) : locales_(std::move(locales)) {
    if (locales_.empty()) throw std::invalid_argument("the locale list is empty");
    for (std::size_t i = 0; i < locales_.size(); ++i) {
        const std::string& code = locales_[i].code;
        if (!StringTable::validCode(code)) throw std::invalid_argument("locale " + std::to_string(i) + ": not a locale code: " + shown(code));
        // This code's table would be strings/locales.json, the same file as the list.
        if (code == kName) throw std::invalid_argument("locale " + std::to_string(i) + ": \"locales\" names the list itself");
        // Comparing with earlier entries lets the message name both places: for en, es, en it says
        // locale 2 repeats locale 0.
        for (std::size_t j = 0; j < i; ++j)
            if (locales_[j].code == code)
                throw std::invalid_argument("locale " + std::to_string(i) + ": code " + shown(code) + " is also locale " +
                                            std::to_string(j));
    }
}

LocaleList LocaleList::fromJson(const json::Value& doc, const std::string& displayName) {
    if (!doc.isObject()) failIn(displayName, std::string("the locale list must be a JSON object, found ") + json::typeName(doc.type()));
    for (auto& [key, value] : doc.asObject())
        if (key != "locales") failIn(displayName, "unknown key " + shown(key) + " (expected \"locales\")");
    const json::Value* list = doc.find("locales");
    if (!list) failIn(displayName, "\"locales\" is missing: the locales the game offers, in its order");
    if (!list->isArray()) failIn(displayName, std::string("\"locales\" must be an array, found ") + json::typeName(list->type()));

    std::vector<Locale> locales;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const json::Value& e = list->asArray()[i];
        const std::string at = "locale " + std::to_string(i);
        if (!e.isObject()) failIn(displayName, at + ": expected {\"code\": ..., \"name\": ...}, found " + json::typeName(e.type()));
        for (auto& [key, value] : e.asObject())
            if (key != "code" && key != "name") failIn(displayName, at + ": unknown key " + shown(key) + " (expected \"code\", \"name\")");
        Locale l;
        // Both members are required strings, so one loop checks them, writing through pointers
        // into `l`.
        for (auto [key, out] : {std::pair<const char*, std::string*>{"code", &l.code}, {"name", &l.name}}) {
            const json::Value* v = e.find(key);
            if (!v) failIn(displayName, at + ": \"" + key + "\" is missing");
            if (!v->isString()) failIn(displayName, at + ": \"" + key + "\" must be a string, found " + json::typeName(v->type()));
            *out = v->asString();
        }
        // The constructor does not check names, so an empty one is refused here; codes are left to
        // the constructor.
        if (l.name.empty()) failIn(displayName, at + ": \"name\" is empty");
        locales.push_back(std::move(l));
    }
    try {
        return LocaleList(std::move(locales));
    } catch (const std::invalid_argument& e) {
        failIn(displayName, e.what());
    }
}

// ---- StringTable ----

StringTable::StringTable(std::string code, std::vector<std::pair<std::string, std::string>> entries)
    : code_(std::move(code)), entries_(std::move(entries)) {
    index_.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const std::string& key = entries_[i].first;
        if (!validKey(key)) throw std::invalid_argument("not a string key: " + shown(key));
        // The index holds positions in entries_ rather than pointers, so it stays right when the
        // table is copied or moved. emplace does not overwrite, and its false result reveals a
        // repeated key.
        if (!index_.emplace(key, i).second) throw std::invalid_argument("key " + shown(key) + " appears twice");
    }
}

const std::string* StringTable::find(std::string_view key) const {
    // The map is keyed by std::string without transparent lookup, so the view is copied into a
    // string first. The returned pointer refers into entries_ and lives no longer than the table.
    auto it = index_.find(std::string(key));
    return it == index_.end() ? nullptr : &entries_[it->second].second;
}

StringTable StringTable::fromJson(const json::Value& doc, const std::string& displayName) {
    if (!doc.isObject()) failIn(displayName, std::string("a string table must be a JSON object, found ") + json::typeName(doc.type()));
    for (auto& [key, value] : doc.asObject())
        if (key != "strings") failIn(displayName, "unknown key " + shown(key) + " (expected \"strings\")");
    const json::Value* strings = doc.find("strings");
    if (!strings) failIn(displayName, "\"strings\" is missing: the table's texts by key");
    if (!strings->isObject())
        failIn(displayName, std::string("\"strings\" must be an object of texts by key, found ") + json::typeName(strings->type()));

    std::vector<std::pair<std::string, std::string>> entries;
    entries.reserve(strings->size());
    for (auto& [key, value] : strings->asObject()) {
        // The constructor would refuse this key too, but checking here lets the message spell out
        // the allowed characters.
        if (!validKey(key))
            failIn(displayName, "key " + shown(key) + ": a key is letters, digits, '.', '_' and '-' only");
        if (!value.isString())
            failIn(displayName, "key " + shown(key) + ": the text must be a string, found " + json::typeName(value.type()));
        entries.emplace_back(key, value.asString());
    }
    try {
        // The code comes from the file's name, not its contents, and the constructor takes it
        // unchecked.
        return StringTable(codeOf(displayName), std::move(entries));
    } catch (const std::invalid_argument& e) {
        failIn(displayName, e.what());
    }
}

}  // namespace engine
