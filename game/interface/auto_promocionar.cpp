#include "game/interface/auto_promocionar.hpp"

#include <vector>

#include "engine/ui/ui.hpp"
#include "game/interface/interfaz_promocion.hpp"
#include "game/interface/slot.hpp"
#include "game/saved/guardar_y_cargar.hpp"

namespace gatefall {

std::optional<std::pair<SlotInfo, SlotInfo>> AutoPromocionar::BuscarPar() {
    GuardarYCargar* datos = GuardarYCargar::Instance.get();
    if (!datos) return std::nullopt;
    const std::vector<SlotInfo> items = datos->ItemsInventario();
    // Items at the top level cannot merge: a pair of them would only stick in the slots.
    for (const SlotInfo& a : items) {
        if (a.lvl >= Interfaz_Promocion::kNivelMaximo) continue;
        for (const SlotInfo& b : items)
            if (b.id != a.id && b.nombre == a.nombre && b.lvl == a.lvl) return std::pair{a, b};
    }
    return std::nullopt;
}

void AutoPromocionar::onEnable() { BuscarItemsAPromocionar(); }

void AutoPromocionar::BuscarItemsAPromocionar() {
    const auto par = BuscarPar();
    hayPar_ = par.has_value();
    // Without a pair the slots keep their earlier records, so `hayPar_` must be checked before
    // they are used.
    if (par) {
        slot_1 = par->first;
        slot_2 = par->second;
    }
    if (btn_Autopromocion) btn_Autopromocion->setInteractable(hayPar_);
    if (EfectoActivo) EfectoActivo->setActive(hayPar_);
}

void AutoPromocionar::AsigarItemsAslotsPromocionar() {
    // A press without a pair found (the button made usable by hand) places nothing: the
    // empty records would fill the upper slot with an item that does not exist.
    if (!hayPar_) return;
    Interfaz_Promocion* promo = Interfaz_Promocion::Instance.get();
    if (!promo) return;
    promo->ActualizarSlots(slot_1.id, slot_1.icon, slot_1.lvl, slot_1.type, slot_1.nombre);
    promo->ActualizarSlots(slot_2.id, slot_2.icon, slot_2.lvl, slot_2.type, slot_2.nombre);
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::AutoPromocionar, "AutoPromocionar") {
    using A = gatefall::AutoPromocionar;
    t.field("slot_1_Promocion", &A::slot_1_Promocion).field("slot_2_Promocion", &A::slot_2_Promocion);
    t.field("btn_Autopromocion", &A::btn_Autopromocion).field("EfectoActivo", &A::EfectoActivo);
    t.op("BuscarItemsAPromocionar", &A::BuscarItemsAPromocionar);
    t.op("AsigarItemsAslotsPromocionar", &A::AsigarItemsAslotsPromocionar);
}
