/*
 * Sets a button's picture to match the equipped weapon, found by looking up idArma in the saved
 * inventory and choosing the sprite by the item's name. It runs by itself only at the start, so a
 * later weapon change needs the registered operation called again.
 */
#include "game/interface/cambio_de_icono.hpp"

#include "engine/ui/ui.hpp"
#include "game/saved/guardar_y_cargar.hpp"

namespace gatefall {

void CambioDeIcono::onStart() { CambiarIconoSegunElArmaEquipada(); }

void CambioDeIcono::CambiarIconoSegunElArmaEquipada() {
    GuardarYCargar* datos = GuardarYCargar::Instance.get();
    if (!datos) return;
    // Comes before the inventory and idArma are read, so anything it changes in them is seen
    // below.
    datos->RevisarJuegoNuevo();
    for (const SlotInfo& item : datos->ItemsInventario()) {
        if (item.id != datos->idArma) continue;
        const std::string& n = item.nombre;
        // Stays null for a name not listed, which leaves the button's current picture in place.
        const std::string* sprite = nullptr;
        if (n == "Macuahuitl" || n == "Macuahuitl iztli") sprite = &espada_Sprite;
        else if (n == "Tlahuitolli" || n == "Tlahuitolli iztli") sprite = &arco_Sprite;
        else if (n == "Tepoztopilli" || n == "Tepoztopilli iztli") sprite = &lanza_Sprite;
        if (sprite && botonAModificar) botonAModificar->setSprite(*sprite);
        return;
    }
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::CambioDeIcono, "CambioDeIcono") {
    using C = gatefall::CambioDeIcono;
    t.field("botonAModificar", &C::botonAModificar).field("espada_Sprite", &C::espada_Sprite).names("sprite");
    t.field("arco_Sprite", &C::arco_Sprite).names("sprite").field("lanza_Sprite", &C::lanza_Sprite).names("sprite");
    t.op("CambiarIconoSegunElArmaEquipada", &C::CambiarIconoSegunElArmaEquipada);
}
