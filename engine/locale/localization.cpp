/*
 * Reads the locale list and its string tables once, keeps the selection and answers text lookups
 * from it. Nearly every query goes through ready(), which runs load() on first use and turns its
 * LoadError into a plain "not ready" result. Bound texts are pulled, not pushed: selectLocale()
 * raises the revision, and followKey() reads a text again when its stored revision differs. Data
 * files take the strict path, where load() errors and missing keys become FieldErrors.
 */
#include "engine/locale/localization.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/assets.hpp"
#include "engine/scene/scene_file.hpp"

namespace engine {

std::string tableFile(std::string_view code) {
    return std::string(StringTable::kFolder) + "/" + std::string(code) + ".json";
}

void Localization::load() {
    if (loaded_) return;
    if (error_) throw LoadError(*error_);
    try {
        // Tables gather in a local vector and reach the members only after the last one is read,
        // so a failure midway leaves both lists empty. locales_ and tables_ stay parallel: one
        // index serves both.
        std::shared_ptr<const LocaleList> list = world_.assets().get<LocaleList>(LocaleList::kName);
        std::vector<std::shared_ptr<const StringTable>> tables;
        for (const Locale& l : list->locales()) tables.push_back(world_.assets().get<StringTable>(l.code));
        locales_ = list->locales();
        tables_ = std::move(tables);
    } catch (const LoadError& e) {
        error_ = e.what();
        throw;
    }
    loaded_ = true;
    // Index 0 exists because LocaleList refuses an empty list.
    selected_ = 0;
}

bool Localization::ready() {
    if (loaded_) return true;
    try {
        load();
        return true;
    } catch (const LoadError& e) {
        if (!errorLogged_) {
            errorLogged_ = true;
            log::error(std::string("the string tables cannot be read; texts show their keys: ") + e.what());
        }
        return false;
    }
}

const std::vector<Locale>& Localization::availableLocales() {
    ready();
    return locales_;
}

int Localization::selectedIndex() { return ready() ? selected_ : -1; }

const Locale* Localization::selectedLocale() {
    const int i = selectedIndex();
    return i < 0 ? nullptr : &locales_[static_cast<std::size_t>(i)];
}

bool Localization::selectLocale(int index) {
    if (!ready() || index < 0 || index >= static_cast<int>(locales_.size())) return false;
    // Selecting the current locale again succeeds but leaves the revision alone, so no bound text
    // is read again.
    if (index != selected_) {
        selected_ = index;
        ++revision_;
        world_.event("language set to " + locales_[static_cast<std::size_t>(index)].name);
    }
    return true;
}

int Localization::indexOf(std::string_view code) {
    if (!ready()) return -1;
    for (std::size_t i = 0; i < locales_.size(); ++i)
        if (locales_[i].code == code) return static_cast<int>(i);
    return -1;
}

const StringTable* Localization::table(int index) {
    if (!ready() || index < 0 || index >= static_cast<int>(tables_.size())) return nullptr;
    return tables_[static_cast<std::size_t>(index)].get();
}

std::string Localization::text(std::string_view key) {
    const StringTable* t = table(selectedIndex());
    if (!t) return std::string(key);
    if (const std::string* s = t->find(key)) return *s;
    // emplace reports true only for a new (locale, key) pair, so a text asked for repeatedly warns
    // once.
    if (missingLogged_.emplace(selected_, std::string(key)).second)
        log::warning("string \"" + std::string(key) + "\" is missing from " + tableFile(t->code()) + "; the key is shown");
    return std::string(key);
}

std::vector<std::string> Localization::tablesWithout(std::string_view key) {
    std::vector<std::string> out;
    if (!ready()) return out;
    for (const auto& t : tables_)
        if (!t->find(key)) out.push_back(tableFile(t->code()));
    return out;
}

// Revisions start at 1, so a caller whose `seen` is 0 gets its text on the first call. A change of
// `key` alone is not noticed while `seen` matches.
void followKey(World& world, const StringKey& key, std::uint64_t& seen, std::string& text) {
    if (key.empty()) return;
    Localization& l = world.system<Localization>();
    if (seen == l.revision()) return;
    text = l.text(key.value);
    seen = l.revision();
}

void FieldTraits<StringKey>::read(const json::Value& v, StringKey& out, LoadContext& ctx) {
    if (!v.isString()) throw FieldError(std::string("expected a string key, found ") + json::typeName(v.type()));
    const std::string& key = v.asString();
    if (key.empty()) {
        out = {};
        return;
    }
    if (!StringTable::validKey(key))
        throw FieldError("\"" + key + "\" is not a string key (letters, digits, '.', '_' and '-' only)");
    Localization& l = ctx.world().system<Localization>();
    try {
        // Called directly because tablesWithout() returns an empty list when the tables cannot be
        // read, which would pass for a key that no table lacks.
        l.load();
    } catch (const LoadError& e) {
        throw FieldError("key \"" + key + "\": the string tables cannot be read: " + e.what());
    }
    std::vector<std::string> lacking = l.tablesWithout(key);
    if (!lacking.empty()) {
        std::string files;
        for (const std::string& f : lacking) files += (files.empty() ? "" : ", ") + f;
        throw FieldError("key \"" + key + "\" is missing from " + files);
    }
    out.value = key;
}

}  // namespace engine
