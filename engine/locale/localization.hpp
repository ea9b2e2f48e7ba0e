#pragma once
// The world's localisation: the locales the game offers, the one selected, and the texts
// of the selected locale's string table. One per world (world.system<Localization>()), so
// the selection lasts across scene loads.
//
// The locale list and every table are read on first use from content/strings/ (formats in
// string_table.hpp), or taken from the world's assets where code put them
// (world.assets().put<LocaleList>("locales", ...), put<StringTable>("en", ...)). Until
// something selects a locale, the first of the list is selected: the service's own choice.
//
// Texts follow a key: a data file binds a widget's text to a key (a StringKey field, see
// below), and the widget shows that key's text in whatever locale is selected when it is
// read, so changing the locale changes every bound text at once, shown or hidden.
//
// Narration: a change of the selected locale says "language set to NAME" (the list's name).
#include <cstdint>
#include <optional>
#include <set>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/locale/string_table.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/world.hpp"

namespace engine {

class Localization : public System {
public:
    explicit Localization(World& world) : world_(world) {}

    // Reads the list and every table if they are not read yet. Throws LoadError naming the
    // file and, where there is one, the key; a failure is kept, and every later call
    // throws it again (the files do not change under a running game).
    void load();

    // The operations below never throw. Tables that cannot be read are logged once; the
    // service then offers no locale, selects none and shows every key as it stands.
    const std::vector<Locale>& availableLocales();
    // -1 only when no locale could be read.
    int selectedIndex();
    const Locale* selectedLocale();
    // Selects the locale at `index` in the list. An index outside the list selects
    // nothing, leaves the current locale and returns false.
    bool selectLocale(int index);
    // The index of the locale with this code, or -1.
    int indexOf(std::string_view code);
    // The table of the locale at `index`, or null.
    const StringTable* table(int index);

    // The text of `key` in the selected locale. A key the selected table lacks shows as
    // itself (logged once per key and locale), so a missing text is plain to see.
    std::string text(std::string_view key);
    // The files of the tables that lack `key` ("strings/es.json"), in list order.
    std::vector<std::string> tablesWithout(std::string_view key);

    // Changes whenever the selected locale does: what a bound text compares to know it
    // must be read again.
    std::uint64_t revision() const { return revision_; }

private:
    bool ready();

    World& world_;
    std::vector<Locale> locales_;
    std::vector<std::shared_ptr<const StringTable>> tables_;
    int selected_ = -1;
    bool loaded_ = false;
    std::optional<std::string> error_;
    bool errorLogged_ = false;
    std::set<std::pair<int, std::string>> missingLogged_;
    std::uint64_t revision_ = 1;
};

// The file of a locale's table as messages name it: "strings/es.json".
std::string tableFile(std::string_view code);

// A key of the string tables, as a designer field: a text bound to it, a dialog named by it.
struct StringKey {
    std::string value;
    bool empty() const { return value.empty(); }
    bool operator==(const StringKey&) const = default;
};

// Brings `text` up to date with `key` in the world's selected locale, if the selection
// changed since `seen` (which it then updates). Cheap when nothing changed.
void followKey(World& world, const StringKey& key, std::uint64_t& seen, std::string& text);

// In a data file a key is a string; "" binds none. A key is checked when the file loads:
// every table of the world's locales must hold it, so a scene cannot ship a text some
// language lacks. Tables that cannot be read make the field's file fail to load too.
template <>
struct FieldTraits<StringKey> : PlainFieldTraits<StringKey> {
    static const char* name() { return "string key"; }
    static void read(const json::Value& v, StringKey& out, LoadContext& ctx);
    static json::Value write(const StringKey& k) { return k.value; }
};

}  // namespace engine
