/*
 * Converts single JSON values to and from the field kinds a record table can hold, and words the
 * messages for values that do not fit. The record templates choose an overload by field type and
 * pass on the key, which serves only for messages. Reading is strict: a failed Leer sets the error
 * and leaves its output as it was. Writing is lenient with numbers, which are clamped and logged,
 * while Revisar tells beforehand whether a value would be written unchanged. Nothing here keeps
 * state between calls.
 */
#include "game/saved/campos.hpp"

#include "engine/core/math.hpp"

#include <cmath>

#include "engine/core/log.hpp"

namespace gatefall::campos::detalle {

namespace json = engine::json;

namespace {

std::string describir(const json::Value& v) {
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

std::string prefijo(std::string_view clave) {
    std::string s = "\"";
    s += clave;
    s += "\": ";
    return s;
}

// Returns false so that a reader can set its reason and fail in one return statement. For the key
// vidas the message starts with "vidas": in quotes, then the reason.
bool fallo(std::string& error, std::string_view clave, std::string why) {
    error = prefijo(clave) + std::move(why);
    return false;
}

std::string rango(int min, int max) {
    return "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
}

std::string texto(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "infinity" : "-infinity";
    std::string s;
    json::writeNumber(s, v);
    return s;
}

}  // namespace

bool Leer(const json::Value& v, std::string_view clave, bool& out, std::string& error) {
    if (!v.isBool()) return fallo(error, clave, "expected true or false, found " + describir(v));
    out = v.asBool();
    return true;
}

bool Leer(const json::Value& v, std::string_view clave, int min, int max, int& out, std::string& error) {
    if (!v.isNumber()) return fallo(error, clave, "expected a whole number, found " + describir(v));
    const double d = v.asNumber();
    // Infinity equals its own floor, so finiteness needs its own test. 2.0 passes, while 2.5 has
    // the floor 2 and is refused.
    if (!std::isfinite(d) || d != std::floor(d))
        return fallo(error, clave, "expected a whole number, found " + describir(v));
    // This must come before the cast, since converting a double outside the int range is
    // undefined. A double holds every 32-bit int exactly, so the comparison does not round:
    // 3000000000 is refused even with the default bounds.
    if (d < min || d > max) return fallo(error, clave, "expected " + rango(min, max) + ", found " + describir(v));
    out = static_cast<int>(d);
    return true;
}

bool Leer(const json::Value& v, std::string_view clave, float& out, std::string& error) {
    if (!v.isNumber()) return fallo(error, clave, "expected a number, found " + describir(v));
    const double d = v.asNumber();
    // The number may be a good double and still not fit: 1e39 is past the largest float, about
    // 3.4e38, and ends in the range error.
    const std::optional<float> f = engine::floatFromDouble(d);
    if (!f) return fallo(error, clave, "expected a number within the 32-bit float range, found " + describir(v));
    out = *f;
    return true;
}

bool Leer(const json::Value& v, std::string_view clave, std::string& out, std::string& error) {
    if (!v.isString()) return fallo(error, clave, "expected a string, found " + describir(v));
    out = v.asString();
    return true;
}

bool Leer(const json::Value& v, std::string_view clave, std::vector<std::string>& out, std::string& error) {
    if (!v.isArray()) return fallo(error, clave, "expected an array of strings, found " + describir(v));
    const auto& elementos = v.asArray();
    // Elements gather here and are moved out only after the last one has passed, so one bad
    // element leaves the caller's list as it was. The error gives its index, counted from 0.
    std::vector<std::string> lista;
    lista.reserve(elementos.size());
    for (std::size_t i = 0; i < elementos.size(); ++i) {
        if (!elementos[i].isString()) {
            // Built in a local and moved: GCC 12 misreports the direct forms at -O3 (-Wrestrict).
            std::string why(1, '"');
            why += clave;
            why += "\"[";
            why += std::to_string(i);
            why += "]: expected a string, found ";
            why += describir(elementos[i]);
            error = std::move(why);
            return false;
        }
        lista.push_back(elementos[i].asString());
    }
    out = std::move(lista);
    return true;
}

void Escribir(std::string& out, std::string_view, bool v) { out += v ? "true" : "false"; }

void Escribir(std::string& out, std::string_view clave, int min, int max, int v) {
    // Only this by-value copy is clamped; the record in memory keeps its number. With bounds 0 to
    // 10, 12 is written as 10 and -1 as 0.
    if (v < min || v > max) {
        const int dentro = v < min ? min : max;
        engine::log::warning(prefijo(clave) + std::to_string(v) + " is outside its bounds and is written as " +
                             std::to_string(dentro));
        v = dentro;
    }
    json::writeNumber(out, static_cast<std::int64_t>(v));
}

void Escribir(std::string& out, std::string_view clave, float v) {
    const float dentro = acotar(v);
    // NaN becomes 0 and an infinity the largest float of its sign. Neither equals the value it
    // came from, so both are logged, while a finite value passes silently.
    if (!(dentro == v)) {
        engine::log::warning(prefijo(clave) + texto(v) + " cannot be stored and is written as " + texto(dentro));
    }
    json::writeNumber(out, dentro);
}

// Text has no nearest valid value to fall back on. The exception that Revisar catches for invalid
// UTF-8 would leave this function, with the earlier part of the record already appended to out.
void Escribir(std::string& out, std::string_view, const std::string& v) { json::writeString(out, v); }

void Escribir(std::string& out, std::string_view, const std::vector<std::string>& v) {
    out += '[';
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (i) out += ',';
        json::writeString(out, v[i]);
    }
    out += ']';
}

std::optional<std::string> Revisar(std::string_view clave, int min, int max, int v) {
    if (v >= min && v <= max) return std::nullopt;
    return prefijo(clave) + std::to_string(v) + " is not " + rango(min, max);
}

std::optional<std::string> Revisar(std::string_view clave, float v) {
    if (std::isfinite(v)) return std::nullopt;
    return prefijo(clave) + texto(v) + " is not a finite number";
}

std::optional<std::string> Revisar(std::string_view clave, const std::string& v) {
    std::string scratch;
    try {
        json::writeString(scratch, v);  // the writer's own test of the text
    } catch (const std::invalid_argument&) {
        return prefijo(clave) + "the text is not valid UTF-8";
    }
    return std::nullopt;
}

// Stops at the first bad text and reports it under the list's key, without its index. An empty
// list passes.
std::optional<std::string> Revisar(std::string_view clave, const std::vector<std::string>& v) {
    for (const std::string& s : v)
        if (auto why = Revisar(clave, s)) return why;
    return std::nullopt;
}

std::string Falta(std::string_view clave) {
    std::string s = "\"";
    s += clave;
    s += "\" is missing";
    return s;
}

}  // namespace gatefall::campos::detalle
