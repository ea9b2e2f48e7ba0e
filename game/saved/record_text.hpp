#pragma once
// The saved-game record under "datos": its fields, reading, checking and writing its
// text, and keeping copies of texts that are about to be replaced.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/saved/campos.hpp"

namespace engine {
class KeyValueStore;
}

namespace gatefall {

inline constexpr std::string_view kClaveDatos = "datos";
inline constexpr std::string_view kPrefijoBackup = "datos.backup.";
// A saved game is a few kilobytes, a very long one a few megabytes; a file far larger
// is no saved game, and is refused before it is read (it would only fill the memory).
inline constexpr std::size_t kMaximoDatos = std::size_t{64} << 20;

// The saved-game record as plain values, with the initial values of a freshly made
// store object. GuardarYCargar is this record plus the store that keeps it.
struct DatosGuardados {
    bool lenguajeDefault = false;
    int lenguaje = 0;
    int mapas = 1;  // within its field's bounds even before a record is read: map 1 is always open
    int pocionHP = 0;
    int vidas = 0;
    float monedas = 0;
    std::string lastAdTime;
    int idCasco = 0;
    int idPecho = 0;
    int idPants = 0;
    int idGuantes = 0;
    int idBotas = 0;
    int idAnillo = 0;
    int idCollar = 0;
    int idArma = 0;
    int idCollarXolot = 0;
    int contId = 0;
    std::vector<std::string> listInventario;  // item texts, newest first
    int iconEspada = 0;  // a designer setting of the store object, private there

    bool operator==(const DatosGuardados&) const = default;
};

// The record's fields, in stored order. contId is the next item id and an item's id is
// never negative, so neither is contId. Map 1 is always open, so a text's mapas under 1
// reads as 1. A text offered from outside must at least have the inventory; the game's
// own loading requires nothing (an absent key keeps the value in memory).
inline constexpr std::array kCamposDatos = {
    campos::campo("lenguajeDefault", &DatosGuardados::lenguajeDefault),
    campos::campo("lenguaje", &DatosGuardados::lenguaje),
    campos::campo("mapas", &DatosGuardados::mapas, 1).conSuelo(),
    campos::campo("pocionHP", &DatosGuardados::pocionHP),
    campos::campo("vidas", &DatosGuardados::vidas),
    campos::campo("monedas", &DatosGuardados::monedas),
    campos::campo("lastAdTime", &DatosGuardados::lastAdTime),
    campos::campo("idCasco", &DatosGuardados::idCasco),
    campos::campo("idPecho", &DatosGuardados::idPecho),
    campos::campo("idPants", &DatosGuardados::idPants),
    campos::campo("idGuantes", &DatosGuardados::idGuantes),
    campos::campo("idBotas", &DatosGuardados::idBotas),
    campos::campo("idAnillo", &DatosGuardados::idAnillo),
    campos::campo("idCollar", &DatosGuardados::idCollar),
    campos::campo("idArma", &DatosGuardados::idArma),
    campos::campo("idCollarXolot", &DatosGuardados::idCollarXolot),
    campos::campo("contId", &DatosGuardados::contId, 0),
    campos::campo("listInventario", &DatosGuardados::listInventario).exigido(),
    campos::campo("iconEspada", &DatosGuardados::iconEspada),
};

struct LecturaDatos {
    DatosGuardados datos;  // meaningful only when ok()
    std::string error;     // why the text cannot be used
    bool ok() const { return error.empty(); }
};

// Reads a whole saved-game text over `base`: each key the text has replaces that field,
// the others keep base's value. The text must be a JSON object whose known keys hold
// values of their field's type and bounds; unknown keys are ignored. A text that fails
// anywhere gives nothing, so a caller never applies half a record. Inventory entries are
// only required to be strings here: an entry that is not an item text is skipped where
// entries are used.
LecturaDatos LeerDatos(std::string_view text, DatosGuardados base = {});

// Stricter check for a text offered from outside (an imported file): the required
// fields must be there, every inventory entry must be an item text, and the whole text
// at most kMaximoDatos bytes. Returns the reason it is refused, or nullopt.
std::optional<std::string> ValidarDatos(std::string_view text);

// The stored form: compact JSON, keys in table order.
void TextoDatos(const DatosGuardados& datos, std::string& out);  // appends

// Copies `text` to the first unused key "datos.backup.N" (N from 1), never replacing an
// existing backup, and returns that key.
std::string GuardarBackup(engine::KeyValueStore& store, std::string_view text);

}  // namespace gatefall
