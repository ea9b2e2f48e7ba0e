/*
 * Draws an item in a slot, routes a touch to the screen that owns the slot, and copies items
 * between slots. The fields are the data and the widgets only a picture of them: copying changes
 * the fields, and UpdateSlot must run afterwards for the change to be seen. Copies pass through a
 * SlotInfo record, so the copied fields are listed in one place.
 */
#include "game/interface/slot.hpp"

#include "engine/core/log.hpp"
#include "engine/ui/ui.hpp"
#include "game/events/number_format.hpp"
#include "game/interface/interfaz_equipar.hpp"
#include "game/interface/interfaz_equipar_perro.hpp"
#include "game/interface/interfaz_items.hpp"
#include "game/interface/interfaz_promocion.hpp"

namespace gatefall {

void Slot::UpdateSlot() {
    if (engine::Image* img = imagen.get()) {
        // An index the table does not hold would show no picture at all; it shows as an
        // empty slot instead, with its level, so the item can still be told apart.
        const bool conItem = icon >= 0;
        // The sign is tested first, so a negative index is never cast to an unsigned size. With 10
        // pictures, icon 12 shows the default picture with the badge, and icon -1 shows it
        // without.
        const bool enTabla = conItem && static_cast<std::size_t>(icon) < icons.size();
        img->setSprite(enTabla ? icons[static_cast<std::size_t>(icon)] : iconDefault);
        if (engine::GameObject* badge = objlvl.get()) badge->setActive(conItem);
    }
    if (engine::Text* t = txt_lvl.get()) t->setText(std::to_string(lvl));
}

void Slot::InteraccionItem() {
    // The kind must match one of these strings exactly; any other value makes a touch do nothing.
    // A matching kind whose screen is not registered passes nothing on either.
    if (tipoSlot == "Items") {
        if (Interfaz_Items* p = Interfaz_Items::Instance.get())
            p->ActualizarItemSelect(icon, nombre, lvl, tier, stat1Name, stat1, stat2Name, stat2, id);
        engine::log::debug(stat1Name + NumberFormat::FloatText(stat1) + stat2Name + NumberFormat::FloatText(stat2));
    } else if (tipoSlot == "Promocion") {
        if (Interfaz_Promocion* p = Interfaz_Promocion::Instance.get()) p->ActualizarSlots(id, icon, lvl, type, nombre);
    } else if (tipoSlot == "Equipo") {
        if (Interfaz_Equipar* p = Interfaz_Equipar::Instance.get()) p->EquiparItem(type, id);
    } else if (tipoSlot == "EquipoXolot") {
        if (Interfaz_EquiparPerro* p = Interfaz_EquiparPerro::Instance.get()) p->EquiparItem(type, id);
    }
}

SlotInfo Slot::Item() const {
    SlotInfo s(id, type, nombre, lvl, tier, stat1Name, stat1, stat2Name, stat2, icon);
    // Set apart because the constructor call above does not take it; without this line the record
    // would not carry the slot's own flag.
    s.empty = empty;
    return s;
}

// Takes the item only. The slot's kind, widgets, default picture and picture table stay its own,
// so a copied icon index is looked up in this slot's table.
void Slot::CopiarItem(const SlotInfo& item) {
    id = item.id;
    type = item.type;
    nombre = item.nombre;
    lvl = item.lvl;
    tier = item.tier;
    stat1Name = item.stat1Name;
    stat1 = item.stat1;
    stat2Name = item.stat2Name;
    stat2 = item.stat2;
    icon = item.icon;
    empty = item.empty;
}

void Slot::CopiarItem(const Slot& otro) { CopiarItem(otro.Item()); }

void Slot::CopiarPremio(const Slot& plantilla) {
    // Saved first, because CopiarItem overwrites empty along with the rest. A level 3 template
    // with empty false, copied into a slot with empty true, leaves level 1 and empty true.
    const bool propio = empty;
    CopiarItem(plantilla);
    lvl = 1;
    empty = propio;
}

}  // namespace gatefall

// These names are how scene data reaches the fields. The two marked "sprite" hold picture names,
// one for an empty slot and a list for the items.
GF_REGISTER_COMPONENT(gatefall::Slot, "Slot") {
    using S = gatefall::Slot;
    t.field("id", &S::id).field("type", &S::type).field("nombre", &S::nombre).field("lvl", &S::lvl);
    t.field("tier", &S::tier).field("stat1Name", &S::stat1Name).field("stat1", &S::stat1);
    t.field("stat2Name", &S::stat2Name).field("stat2", &S::stat2).field("empty", &S::empty);
    t.field("tipoSlot", &S::tipoSlot).field("imagen", &S::imagen).field("objlvl", &S::objlvl);
    t.field("txt_lvl", &S::txt_lvl).field("iconDefault", &S::iconDefault).names("sprite").field("icon", &S::icon);
    t.field("icons", &S::icons).names("sprite");
    t.op("UpdateSlot", &S::UpdateSlot).op("InteraccionItem", &S::InteraccionItem);
}
