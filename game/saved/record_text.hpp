#pragma once
// The saved-game text under "datos": reading and checking it, and keeping copies of
// texts that are about to be replaced. The writer lives with the record itself
// (GuardarYCargar::TextoDatos), which owns the fields.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/kv_store.hpp"

namespace gatefall {

inline constexpr std::string_view kClaveDatos = "datos";
inline constexpr std::string_view kPrefijoBackup = "datos.backup.";

// What a readable saved-game text holds: each field is set only if the text has its key.
struct DatosLeidos {
    std::optional<bool> lenguajeDefault;
    std::optional<int> lenguaje;
    std::optional<int> mapas;
    std::optional<int> pocionHP;
    std::optional<int> vidas;
    std::optional<float> monedas;
    std::optional<std::string> lastAdTime;
    std::optional<int> idCasco;
    std::optional<int> idPecho;
    std::optional<int> idPants;
    std::optional<int> idGuantes;
    std::optional<int> idBotas;
    std::optional<int> idAnillo;
    std::optional<int> idCollar;
    std::optional<int> idArma;
    std::optional<int> idCollarXolot;
    std::optional<int> contId;
    std::optional<std::vector<std::string>> listInventario;
    std::optional<int> iconEspada;
};

struct LecturaDatos {
    DatosLeidos datos;  // meaningful only when ok()
    std::string error;  // why the text cannot be used
    bool ok() const { return error.empty(); }
};

// Reads a whole saved-game text. It must be a JSON object; every known key must hold a
// value of its field's type; unknown keys are ignored. Nothing is returned from a text
// that fails anywhere, so a caller never applies half a record. Inventory entries are
// only required to be strings here: an entry that is not an item text is skipped where
// entries are used.
LecturaDatos LeerDatos(std::string_view text);

// Stricter check for a text offered from outside (an imported file): also every
// inventory entry must be an item text. Returns the reason it is refused, or nullopt.
std::optional<std::string> ValidarDatos(std::string_view text);

// Copies `text` to the first unused key "datos.backup.N" (N from 1), never replacing an
// existing backup, and returns that key.
std::string GuardarBackup(engine::KeyValueStore& store, std::string_view text);

}  // namespace gatefall
