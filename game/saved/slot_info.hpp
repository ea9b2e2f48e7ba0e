#pragma once
// One piece of equipment the player owns. The inventory keeps each item as its own
// compact JSON text (see ToJson), so screens and stats parse entries back with FromJson.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/json.hpp"

namespace gatefall {

class SlotInfo {
public:
    int id = 0;
    std::string type;
    std::string nombre;
    int lvl = 0;
    int tier = 0;
    std::string stat1Name;
    float stat1 = 0;
    std::string stat2Name;
    float stat2 = 0;
    int icon = 0;
    bool empty = false;

    SlotInfo() = default;
    SlotInfo(int id, std::string type, std::string nombre, int lvl, int tier, std::string stat1Name, float stat1,
             std::string stat2Name, float stat2, int icon);

    // Compact JSON, keys in declaration order: the form every inventory entry has.
    std::string ToJson() const;
    void ToJson(std::string& out) const;  // appends

    // Reads an item text. Keys that are absent keep the empty record's values and
    // unknown keys are ignored; a text that is not a JSON object, or gives a known
    // field a value of the wrong type, is not an item (nullopt, reason in *error).
    static std::optional<SlotInfo> FromJson(std::string_view text, std::string* error = nullptr);
    static std::optional<SlotInfo> FromJsonValue(const engine::json::Value& value, std::string* error = nullptr);

    bool operator==(const SlotInfo&) const = default;
};

// Checked reads of one JSON value into a field; false with a reason when the value
// has the wrong type. Shared with the saved-game reader so both accept the same forms:
// a whole-valued number (2 or 2.0) in range for an int, any finite number in range for
// a float.
namespace campo {
bool Leer(const engine::json::Value& v, bool& out, std::string& error);
bool Leer(const engine::json::Value& v, int& out, std::string& error);
bool Leer(const engine::json::Value& v, float& out, std::string& error);
bool Leer(const engine::json::Value& v, std::string& out, std::string& error);
}  // namespace campo

// Parsed inventory texts by content. The inventory is a public list that other code
// edits in place, so a cache by position could go stale; one keyed by the text itself
// cannot.
class ItemTextCache {
public:
    struct Entry {
        std::optional<SlotInfo> item;
        std::string error;  // why the text is not an item, when item is empty
    };

    const Entry& Get(const std::string& text);
    // Keeps memory bounded by the live inventory: called before a walk of `live` entries.
    void Reserve(std::size_t live);
    std::size_t size() const { return entries_.size(); }

private:
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace gatefall
