#include "game/saved/slot_info.hpp"

#include <cmath>
#include <limits>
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

void SlotInfo::ToJson(std::string& out) const {
    out += "{\"id\":";
    json::writeNumber(out, static_cast<std::int64_t>(id));
    out += ",\"type\":";
    json::writeString(out, type);
    out += ",\"nombre\":";
    json::writeString(out, nombre);
    out += ",\"lvl\":";
    json::writeNumber(out, static_cast<std::int64_t>(lvl));
    out += ",\"tier\":";
    json::writeNumber(out, static_cast<std::int64_t>(tier));
    out += ",\"stat1Name\":";
    json::writeString(out, stat1Name);
    out += ",\"stat1\":";
    json::writeNumber(out, stat1);
    out += ",\"stat2Name\":";
    json::writeString(out, stat2Name);
    out += ",\"stat2\":";
    json::writeNumber(out, stat2);
    out += ",\"icon\":";
    json::writeNumber(out, static_cast<std::int64_t>(icon));
    out += empty ? ",\"empty\":true}" : ",\"empty\":false}";
}

std::string SlotInfo::ToJson() const {
    std::string out;
    out.reserve(160 + type.size() + nombre.size() + stat1Name.size() + stat2Name.size());
    ToJson(out);
    return out;
}

namespace campo {

namespace {
std::string describe(const json::Value& v) {
    if (v.isNumber()) {
        if (!v.numberText().empty()) return v.numberText();
        std::string s;
        json::writeNumber(s, v.asNumber());
        return s;
    }
    if (v.isString()) {
        std::string s = "the string ";
        json::writeString(s, v.asString().size() > 40 ? v.asString().substr(0, 40) + "..." : v.asString());
        return s;
    }
    return std::string("a JSON ") + json::typeName(v.type());
}
}  // namespace

bool Leer(const json::Value& v, bool& out, std::string& error) {
    if (!v.isBool()) {
        error = "expected true or false, found " + describe(v);
        return false;
    }
    out = v.asBool();
    return true;
}

bool Leer(const json::Value& v, int& out, std::string& error) {
    if (!v.isNumber()) {
        error = "expected a whole number, found " + describe(v);
        return false;
    }
    const double d = v.asNumber();
    if (!std::isfinite(d) || d != std::floor(d)) {
        error = "expected a whole number, found " + describe(v);
        return false;
    }
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) {
        error = "expected a whole number from -2147483648 to 2147483647, found " + describe(v);
        return false;
    }
    out = static_cast<int>(d);
    return true;
}

bool Leer(const json::Value& v, float& out, std::string& error) {
    if (!v.isNumber()) {
        error = "expected a number, found " + describe(v);
        return false;
    }
    const double d = v.asNumber();
    // A double beyond the float range has no float value; converting it is undefined.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
        error = "expected a number within the 32-bit float range, found " + describe(v);
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

bool Leer(const json::Value& v, std::string& out, std::string& error) {
    if (!v.isString()) {
        error = "expected a string, found " + describe(v);
        return false;
    }
    out = v.asString();
    return true;
}

}  // namespace campo

namespace {
template <class T>
bool leerCampo(const json::Value& v, T& out, const std::string& key, std::string* error) {
    std::string why;
    if (campo::Leer(v, out, why)) return true;
    if (error) *error = "\"" + key + "\": " + why;
    return false;
}
}  // namespace

std::optional<SlotInfo> SlotInfo::FromJsonValue(const json::Value& value, std::string* error) {
    if (!value.isObject()) {
        if (error) *error = std::string("an item must be a JSON object, found a JSON ") + json::typeName(value.type());
        return std::nullopt;
    }
    SlotInfo s;
    for (const auto& [key, v] : value.asObject()) {
        bool ok = true;
        if (key == "id") ok = leerCampo(v, s.id, key, error);
        else if (key == "type") ok = leerCampo(v, s.type, key, error);
        else if (key == "nombre") ok = leerCampo(v, s.nombre, key, error);
        else if (key == "lvl") ok = leerCampo(v, s.lvl, key, error);
        else if (key == "tier") ok = leerCampo(v, s.tier, key, error);
        else if (key == "stat1Name") ok = leerCampo(v, s.stat1Name, key, error);
        else if (key == "stat1") ok = leerCampo(v, s.stat1, key, error);
        else if (key == "stat2Name") ok = leerCampo(v, s.stat2Name, key, error);
        else if (key == "stat2") ok = leerCampo(v, s.stat2, key, error);
        else if (key == "icon") ok = leerCampo(v, s.icon, key, error);
        else if (key == "empty") ok = leerCampo(v, s.empty, key, error);
        if (!ok) return std::nullopt;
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
    return entries_.emplace(text, std::move(e)).first->second;
}

void ItemTextCache::Reserve(std::size_t live) {
    // Texts of items since sold, promoted or replaced pile up; start over once they
    // clearly outnumber the live ones.
    if (entries_.size() > 2 * live + 32) entries_.clear();
}

}  // namespace gatefall
