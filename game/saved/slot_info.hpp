#pragma once
// One piece of equipment the player owns. The inventory keeps each item as its own
// compact JSON text (see ToJson), so screens and stats parse entries back with FromJson.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/json.hpp"
#include "game/saved/campos.hpp"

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

    // Compact JSON, keys in table order (kCamposSlotInfo): the form every inventory
    // entry has.
    std::string ToJson() const;
    void ToJson(std::string& out) const;  // appends

    // Reads an item text. The game always writes every field, so a text must have all
    // eleven, each of its type and within its bounds; unknown keys are ignored. Anything
    // else is not an item (nullopt, reason in *error).
    static std::optional<SlotInfo> FromJson(std::string_view text, std::string* error = nullptr);
    static std::optional<SlotInfo> FromJsonValue(const engine::json::Value& value, std::string* error = nullptr);

    bool operator==(const SlotInfo&) const = default;
};

// The item record's fields, in stored order. Ids come from the saved game's counter,
// which starts at 0, and -1 means "nothing" in an equip field, so no item has a negative
// id; a level starts at 1 and promotions only raise it.
inline constexpr std::array kCamposSlotInfo = {
    campos::campo("id", &SlotInfo::id, 0).exigido(),
    campos::campo("type", &SlotInfo::type).exigido(),
    campos::campo("nombre", &SlotInfo::nombre).exigido(),
    campos::campo("lvl", &SlotInfo::lvl, 1).exigido(),
    campos::campo("tier", &SlotInfo::tier).exigido(),
    campos::campo("stat1Name", &SlotInfo::stat1Name).exigido(),
    campos::campo("stat1", &SlotInfo::stat1).exigido(),
    campos::campo("stat2Name", &SlotInfo::stat2Name).exigido(),
    campos::campo("stat2", &SlotInfo::stat2).exigido(),
    campos::campo("icon", &SlotInfo::icon).exigido(),
    campos::campo("empty", &SlotInfo::empty).exigido(),
};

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
