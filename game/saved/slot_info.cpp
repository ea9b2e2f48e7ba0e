/*
 * Converts one equipment item to and from JSON text through the kCamposSlotInfo table, and
 * remembers parse results by text. FromJson parses and then hands over to FromJsonValue, so both
 * apply the same rules. The cache stores failures as well as items, so a bad text is not parsed
 * again until the map is cleared.
 */
#include "game/saved/slot_info.hpp"

#include <utility>

namespace gatefall {

namespace json = engine::json;

SlotInfo::SlotInfo(int id, std::string type, std::string nombre, int lvl, int tier, std::string stat1Name,
                   float stat1, std::string stat2Name, float stat2, int icon)
    : id(id),
      type(std::move(type)),
      nombre(std::move(nombre)),
      lvl(lvl),
      tier(tier),
      stat1Name(std::move(stat1Name)),
      stat1(stat1),
      stat2Name(std::move(stat2Name)),
      stat2(stat2),
      icon(icon),
      empty(false) {}

void SlotInfo::ToJson(std::string& out) const { campos::Escribir(*this, kCamposSlotInfo, out); }

std::string SlotInfo::ToJson() const {
    std::string out;
    // The strings' lengths plus 160 for keys, punctuation and numbers; a longer result still
    // works, as the string grows.
    out.reserve(160 + type.size() + nombre.size() + stat1Name.size() + stat2Name.size());
    ToJson(out);
    return out;
}

std::optional<SlotInfo> SlotInfo::FromJsonValue(const json::Value& value, std::string* error) {
    if (!value.isObject()) {
        if (error) *error = std::string("an item must be a JSON object, found a JSON ") + json::typeName(value.type());
        return std::nullopt;
    }
    SlotInfo s;
    std::string why;
    if (!campos::Leer(value.asObject(), kCamposSlotInfo, s, true, why)) {
        if (error) *error = std::move(why);
        return std::nullopt;
    }
    return s;
}

std::optional<SlotInfo> SlotInfo::FromJson(std::string_view text, std::string* error) {
    json::Value doc;
    try {
        doc = json::parse(text);
    } catch (const json::ParseError& e) {
        if (error)
            *error = std::string("not JSON: ") + e.what();
        return std::nullopt;
    }
    return FromJsonValue(doc, error);
}

const ItemTextCache::Entry& ItemTextCache::Get(const std::string& text) {
    auto it = entries_.find(text);
    if (it != entries_.end()) return it->second;
    Entry e;
    e.item = SlotInfo::FromJson(std::string_view(text), &e.error);
    // The returned reference survives later inserts, since unordered_map does not move its
    // elements, but not a Reserve that clears the map.
    return entries_.emplace(text, std::move(e)).first->second;
}

void ItemTextCache::Reserve(std::size_t live) {
    // Texts of items since sold, promoted or replaced pile up; start over once they
    // clearly outnumber the live ones.
    if (entries_.size() > 2 * live + 32) entries_.clear();
}

}  // namespace gatefall
