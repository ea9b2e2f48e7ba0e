/*
 * Records an equipment change in GuardarYCargar and then reports it as a world event; without an
 * instance there, neither happens.
 */
#include "game/interface/equipar_narrado.hpp"

#include <optional>

#include "engine/scene/world.hpp"
#include "game/saved/guardar_y_cargar.hpp"

namespace gatefall {

void EquiparNarrado::Poner(engine::World& world, const std::string& type, int id) {
    GuardarYCargar* datos = GuardarYCargar::Instance.get();
    if (!datos) return;
    datos->EquiparItem(type, id);
    const std::optional<SlotInfo> item = datos->BuscarItem(id);
    // An id that BuscarItem does not find is told by its number, as in "equips item 7".
    world.event("equips " + (item ? item->nombre : "item " + std::to_string(id)) + " (" + type + ")");
}

void EquiparNarrado::Quitar(engine::World& world, const std::string& type) {
    GuardarYCargar* datos = GuardarYCargar::Instance.get();
    if (!datos) return;
    datos->EquiparItem(type, -1);
    world.event("takes off the " + type);
}

}  // namespace gatefall
