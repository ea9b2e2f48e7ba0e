#include "game/saved/record_text.hpp"

#include "engine/core/json.hpp"
#include "game/saved/slot_info.hpp"

namespace gatefall {

namespace json = engine::json;

namespace {

template <class T>
bool leer(const json::Value& v, std::optional<T>& out, const std::string& key, std::string& error) {
    T value{};
    std::string why;
    if (!campo::Leer(v, value, why)) {
        error = "\"" + key + "\": " + why;
        return false;
    }
    out = std::move(value);
    return true;
}

bool leerLista(const json::Value& v, std::optional<std::vector<std::string>>& out, const std::string& key,
               std::string& error) {
    if (!v.isArray()) {
        error = "\"" + key + "\": expected an array of item texts, found a JSON " + json::typeName(v.type());
        return false;
    }
    std::vector<std::string> list;
    list.reserve(v.size());
    const auto& items = v.asArray();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i].isString()) {
            error = "\"" + key + "\"[" + std::to_string(i) + "]: expected an item text (a string), found a JSON " +
                    json::typeName(items[i].type());
            return false;
        }
        list.push_back(items[i].asString());
    }
    out = std::move(list);
    return true;
}

}  // namespace

LecturaDatos LeerDatos(std::string_view text) {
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
    DatosLeidos& d = r.datos;
    std::string& e = r.error;
    for (const auto& [key, v] : doc.asObject()) {
        bool ok = true;
        if (key == "lenguajeDefault") ok = leer(v, d.lenguajeDefault, key, e);
        else if (key == "lenguaje") ok = leer(v, d.lenguaje, key, e);
        else if (key == "mapas") ok = leer(v, d.mapas, key, e);
        else if (key == "pocionHP") ok = leer(v, d.pocionHP, key, e);
        else if (key == "vidas") ok = leer(v, d.vidas, key, e);
        else if (key == "monedas") ok = leer(v, d.monedas, key, e);
        else if (key == "lastAdTime") ok = leer(v, d.lastAdTime, key, e);
        else if (key == "idCasco") ok = leer(v, d.idCasco, key, e);
        else if (key == "idPecho") ok = leer(v, d.idPecho, key, e);
        else if (key == "idPants") ok = leer(v, d.idPants, key, e);
        else if (key == "idGuantes") ok = leer(v, d.idGuantes, key, e);
        else if (key == "idBotas") ok = leer(v, d.idBotas, key, e);
        else if (key == "idAnillo") ok = leer(v, d.idAnillo, key, e);
        else if (key == "idCollar") ok = leer(v, d.idCollar, key, e);
        else if (key == "idArma") ok = leer(v, d.idArma, key, e);
        else if (key == "idCollarXolot") ok = leer(v, d.idCollarXolot, key, e);
        else if (key == "contId") ok = leer(v, d.contId, key, e);
        else if (key == "listInventario") ok = leerLista(v, d.listInventario, key, e);
        else if (key == "iconEspada") ok = leer(v, d.iconEspada, key, e);
        if (!ok) {
            r.datos = {};
            return r;
        }
    }
    return r;
}

std::optional<std::string> ValidarDatos(std::string_view text) {
    LecturaDatos r = LeerDatos(text);
    if (!r.ok()) return r.error;
    if (r.datos.listInventario) {
        const auto& list = *r.datos.listInventario;
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string why;
            if (!SlotInfo::FromJson(std::string_view(list[i]), &why))
                return "\"listInventario\"[" + std::to_string(i) + "] is not an item text: " + why;
        }
    }
    return std::nullopt;
}

std::string GuardarBackup(engine::KeyValueStore& store, std::string_view text) {
    for (unsigned long n = 1;; ++n) {
        std::string key = std::string(kPrefijoBackup) + std::to_string(n);
        if (store.has(key)) continue;
        store.set(key, text);
        return key;
    }
}

}  // namespace gatefall
