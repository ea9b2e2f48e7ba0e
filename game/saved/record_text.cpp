/*
 * Turns saved-game text into a record and back, and stores backup copies. Loading and checking an
 * outside text share one parser; the check also demands the required fields and tries every
 * inventory entry as an item. Failures come back as a reason in words, not as exceptions for
 * malformed JSON.
 */
#include "game/saved/record_text.hpp"

#include "engine/core/json.hpp"
#include "engine/storage/kv_store.hpp"
#include "game/saved/slot_info.hpp"

namespace gatefall {

namespace json = engine::json;

namespace {

LecturaDatos leer(std::string_view text, DatosGuardados base, bool exigirObligatorios) {
    LecturaDatos r;
    json::Value doc;
    try {
        doc = json::parse(text);
    } catch (const json::ParseError& e) {
        r.error = std::string("not JSON: ") + e.what();
        return r;
    }
    if (!doc.isObject()) {
        r.error = std::string("a saved game must be a JSON object, found a JSON ") + json::typeName(doc.type());
        return r;
    }
    // Leer works on this function's own copy, which is handed over only on success, so fields
    // filled before a failure are dropped.
    if (campos::Leer(doc.asObject(), kCamposDatos, base, exigirObligatorios, r.error)) r.datos = std::move(base);
    return r;
}

}  // namespace

LecturaDatos LeerDatos(std::string_view text, DatosGuardados base) { return leer(text, std::move(base), false); }

std::optional<std::string> ValidarDatos(std::string_view text) {
    if (text.size() > kMaximoDatos)
        return "it is " + std::to_string(text.size()) + " bytes, more than a saved game can be (at most " +
               std::to_string(kMaximoDatos) + ")";
    LecturaDatos r = leer(text, {}, true);
    if (!r.ok()) return r.error;
    const auto& list = r.datos.listInventario;
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::string why;
        if (!SlotInfo::FromJson(std::string_view(list[i]), &why))
            return "\"listInventario\"[" + std::to_string(i) + "] is not an item text: " + why;
    }
    return std::nullopt;
}

void TextoDatos(const DatosGuardados& datos, std::string& out) { campos::Escribir(datos, kCamposDatos, out); }

std::string GuardarBackup(engine::KeyValueStore& store, std::string_view text) {
    // Takes the lowest free number: with backups 1 and 3 present the copy becomes 2, so the
    // highest number is not necessarily the newest.
    for (unsigned long n = 1;; ++n) {
        std::string key = std::string(kPrefijoBackup) + std::to_string(n);
        if (store.has(key)) continue;
        store.set(key, text);
        return key;
    }
}

}  // namespace gatefall
