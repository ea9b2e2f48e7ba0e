#pragma once
// A stored record described once, as a table of its fields: the key it is stored under,
// the member that holds it, its type and the values it may take. Reading, checking and
// writing the record's JSON text all walk that one table, so they cannot drift apart,
// and the game's own operations take their bounds from it too.
//
//   inline constexpr std::array kCampos = {
//       campos::campo("vidas", &Datos::vidas),
//       campos::campo("contId", &Datos::contId, 0).exigido(),
//   };
#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/json.hpp"

namespace gatefall::campos {

template <class R>
struct Logico {
    bool R::*miembro;
};

// A 32-bit int and the range it may hold.
template <class R>
struct Entero {
    int R::*miembro;
    int min = std::numeric_limits<int>::min();
    int max = std::numeric_limits<int>::max();
    // A text's number under min is read as min rather than refused: for a value that a
    // damaged or hand-made text may hold too low, where the rest of the record is good.
    bool sueloAlLeer = false;

    // v brought within the range: what a counter saturates to instead of wrapping.
    constexpr int acotar(std::int64_t v) const {
        return v < min ? min : v > max ? max : static_cast<int>(v);
    }
};

// A 32-bit float: any finite value. JSON has no infinity or NaN, so neither is storable.
template <class R>
struct Real {
    float R::*miembro;
};

// v brought within the finite floats: what a sum saturates to instead of overflowing.
constexpr float acotar(float v) {
    constexpr float top = std::numeric_limits<float>::max();
    if (v != v) return 0;  // NaN: no value to keep
    return v < -top ? -top : v > top ? top : v;
}

template <class R>
struct Texto {
    std::string R::*miembro;
};

template <class R>
struct ListaTextos {
    std::vector<std::string> R::*miembro;
};

template <class R>
struct Campo {
    std::string_view clave;
    std::variant<Logico<R>, Entero<R>, Real<R>, Texto<R>, ListaTextos<R>> tipo;
    // Must be present in a text that is checked with the required fields (see Leer).
    bool obligatorio = false;

    constexpr Campo exigido() const {
        Campo c = *this;
        c.obligatorio = true;
        return c;
    }

    // For an int field: see Entero::sueloAlLeer.
    constexpr Campo conSuelo() const {
        Campo c = *this;
        std::get<Entero<R>>(c.tipo).sueloAlLeer = true;
        return c;
    }
};

template <class R>
constexpr Campo<R> campo(std::string_view clave, bool R::*m) {
    return {clave, Logico<R>{m}};
}
template <class R>
constexpr Campo<R> campo(std::string_view clave, int R::*m, int min = std::numeric_limits<int>::min(),
                         int max = std::numeric_limits<int>::max()) {
    return {clave, Entero<R>{m, min, max}};
}
template <class R>
constexpr Campo<R> campo(std::string_view clave, float R::*m) {
    return {clave, Real<R>{m}};
}
template <class R>
constexpr Campo<R> campo(std::string_view clave, std::string R::*m) {
    return {clave, Texto<R>{m}};
}
template <class R>
constexpr Campo<R> campo(std::string_view clave, std::vector<std::string> R::*m) {
    return {clave, ListaTextos<R>{m}};
}

// The table's entry for an int member, for its bounds. Naming a member the table does
// not have fails to compile where the result is needed as a constant.
template <class R, std::size_t N>
constexpr Entero<R> entero(const std::array<Campo<R>, N>& tabla, int R::*m) {
    // By index, not get_if: GCC will not fold get_if's null test with the sanitizers on.
    for (const Campo<R>& c : tabla)
        if (std::holds_alternative<Entero<R>>(c.tipo) && std::get<Entero<R>>(c.tipo).miembro == m)
            return std::get<Entero<R>>(c.tipo);
    throw std::logic_error("the member is not an int field of the table");
}

namespace detalle {
// Each reads one JSON value into a field, or gives the reason it cannot, prefixed with
// the key. Numbers: a whole-valued number (2 or 2.0) for an int, any number that is a
// finite float for a float.
bool Leer(const engine::json::Value& v, std::string_view clave, bool& out, std::string& error);
bool Leer(const engine::json::Value& v, std::string_view clave, int min, int max, int& out, std::string& error);
bool Leer(const engine::json::Value& v, std::string_view clave, float& out, std::string& error);
bool Leer(const engine::json::Value& v, std::string_view clave, std::string& out, std::string& error);
bool Leer(const engine::json::Value& v, std::string_view clave, std::vector<std::string>& out, std::string& error);

// Each appends one value. A number outside its bounds is written as the nearest value
// within them (and logged), so what is written always reads back.
void Escribir(std::string& out, std::string_view clave, bool v);
void Escribir(std::string& out, std::string_view clave, int min, int max, int v);
void Escribir(std::string& out, std::string_view clave, float v);
void Escribir(std::string& out, std::string_view clave, const std::string& v);
void Escribir(std::string& out, std::string_view clave, const std::vector<std::string>& v);

// Why the value could not be written as it is, or nullopt.
std::optional<std::string> Revisar(std::string_view clave, int min, int max, int v);
std::optional<std::string> Revisar(std::string_view clave, float v);
std::optional<std::string> Revisar(std::string_view clave, const std::string& v);
std::optional<std::string> Revisar(std::string_view clave, const std::vector<std::string>& v);
inline std::optional<std::string> Revisar(std::string_view, bool) { return std::nullopt; }

std::string Falta(std::string_view clave);
}  // namespace detalle

// Reads the members of a JSON object over `out`: a key of the table overwrites its
// field, a field whose key is absent keeps its value, and keys the table does not know
// are ignored (a repeated key: the last one counts). False, with the reason, when a value
// has the wrong type or lies outside its field's bounds, or, with `exigirObligatorios`,
// when a required field is absent. `out` is then partly overwritten: read into a copy.
template <class R, std::size_t N>
bool Leer(const engine::json::Value::Object& objeto, const std::array<Campo<R>, N>& tabla,
          std::type_identity_t<R>& out, bool exigirObligatorios, std::string& error) {
    std::bitset<N> presentes;
    std::size_t siguiente = 0;  // texts the game wrote have their keys in table order
    for (const auto& entrada : objeto) {
        // Named apart rather than bound: the lambda below captures them, which clang 14 refuses for bindings.
        const auto& clave = entrada.first;
        const auto& valor = entrada.second;
        std::size_t i = 0;
        for (std::size_t k = 0; k < N; ++k) {
            i = (siguiente + k) % N;
            if (tabla[i].clave == clave) break;
            i = N;
        }
        if (i == N) continue;
        siguiente = i + 1;
        presentes.set(i);
        const bool ok = std::visit(
            [&](const auto& t) {
                if constexpr (std::is_same_v<std::decay_t<decltype(t)>, Entero<R>>) {
                    if (!t.sueloAlLeer) return detalle::Leer(valor, tabla[i].clave, t.min, t.max, out.*t.miembro, error);
                    if (!detalle::Leer(valor, tabla[i].clave, std::numeric_limits<int>::min(), t.max,
                                       out.*t.miembro, error))
                        return false;
                    out.*t.miembro = std::max(out.*t.miembro, t.min);
                    return true;
                }
                else
                    return detalle::Leer(valor, tabla[i].clave, out.*t.miembro, error);
            },
            tabla[i].tipo);
        if (!ok) return false;
    }
    if (exigirObligatorios) {
        for (std::size_t i = 0; i < N; ++i) {
            if (tabla[i].obligatorio && !presentes.test(i)) {
                error = detalle::Falta(tabla[i].clave);
                return false;
            }
        }
    }
    return true;
}

// Appends the compact JSON object: every field, in table order.
template <class R, std::size_t N>
void Escribir(const std::type_identity_t<R>& r, const std::array<Campo<R>, N>& tabla, std::string& out) {
    char separador = '{';
    for (const Campo<R>& c : tabla) {
        out += separador;
        separador = ',';
        out += '"';
        out += c.clave;
        out += "\":";
        std::visit(
            [&](const auto& t) {
                if constexpr (std::is_same_v<std::decay_t<decltype(t)>, Entero<R>>)
                    detalle::Escribir(out, c.clave, t.min, t.max, r.*t.miembro);
                else
                    detalle::Escribir(out, c.clave, r.*t.miembro);
            },
            c.tipo);
    }
    out += '}';
}

// Why the record cannot be written exactly as it is (a number outside its field's
// bounds, a text that is not UTF-8), or nullopt: what a caller tests before it lets a
// record made from outside data into the saved game.
template <class R, std::size_t N>
std::optional<std::string> Revisar(const std::type_identity_t<R>& r, const std::array<Campo<R>, N>& tabla) {
    for (const Campo<R>& c : tabla) {
        std::optional<std::string> why = std::visit(
            [&](const auto& t) {
                if constexpr (std::is_same_v<std::decay_t<decltype(t)>, Entero<R>>)
                    return detalle::Revisar(c.clave, t.min, t.max, r.*t.miembro);
                else
                    return detalle::Revisar(c.clave, r.*t.miembro);
            },
            c.tipo);
        if (why) return why;
    }
    return std::nullopt;
}

}  // namespace gatefall::campos
