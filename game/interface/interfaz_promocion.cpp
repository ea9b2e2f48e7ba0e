/*
 * Pairs two touched inventory items and merges them into one of the next level. ActualizarSlots
 * fills the upper slot, then the lower one when the next item matches, and only that match makes
 * the button usable. PromocionarItem checks the pair against the saved game, merges it there, then
 * brings the slots, the grids and the auto-promote components up to date.
 */
#include "game/interface/interfaz_promocion.hpp"

#include <optional>

#include "engine/audio/audio_clip.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/ui.hpp"
#include "game/interface/auto_promocionar.hpp"
#include "game/interface/interfaz_items.hpp"
#include "game/interface/inventario.hpp"
#include "game/interface/slot.hpp"
#include "game/saved/guardar_y_cargar.hpp"
#include "game/sound/controlador_sonido.hpp"

namespace gatefall {

engine::Single<Interfaz_Promocion> Interfaz_Promocion::Instance;

void Interfaz_Promocion::onCreate() {
    // While an instance exists, a second one destroys its own object and leaves Instance alone.
    if (Instance && Instance.get() != this) {
        world().destroy(gameObject());
        return;
    }
    Instance = this;
}

void Interfaz_Promocion::Mostrar(engine::GameObject* o, bool visible) {
    if (o) o->setActive(visible);
}

void Interfaz_Promocion::Usable(bool usable) {
    if (btnPromocion) btnPromocion->setInteractable(usable);
}

void Interfaz_Promocion::VaciarAbajo() {
    if (Slot* abajo = slotDown.get()) {
        // Id -1 stands for no item; the widget is redrawn last, once every field is cleared.
        abajo->id = -1;
        abajo->nombre.clear();
        abajo->icon = -1;
        abajo->lvl = 0;
        abajo->type.clear();
        abajo->UpdateSlot();
    }
}

void Interfaz_Promocion::ActualizarSlots(int id, int icon, int lvl, const std::string& tipo, const std::string& nombre) {
    Slot* arriba = slotUp.get();
    if (!arriba) return;
    // A second touch on the upper item changes nothing, so an item cannot be paired with itself.
    if (id == arriba->id) return;
    // Nothing goes under an item at the top level, which cannot rise; a touch on another
    // item takes its place instead, or the screen would stay stuck on it.
    if (arriba->lvl < kNivelMaximo && arriba->type == tipo && arriba->nombre == nombre && arriba->lvl == lvl) {
        // Another match replaces the one already here. With the upper item at level 9 a level 9
        // twin is accepted, and the merge gives level 10.
        if (Slot* abajo = slotDown.get()) {
            abajo->nombre = nombre;
            abajo->id = id;
            abajo->type = tipo;
            abajo->icon = icon;
            abajo->lvl = lvl;
            abajo->UpdateSlot();
        }
        Usable(true);
        Mostrar(brillo.get(), false);
        return;
    }
    arriba->nombre = nombre;
    arriba->id = id;
    arriba->type = tipo;
    arriba->icon = icon;
    arriba->lvl = lvl;
    arriba->UpdateSlot();
    // The old lower item was matched to the previous upper one, so it goes and the button is
    // disabled until a new match.
    VaciarAbajo();
    Mostrar(brillo.get(), false);
    Usable(false);
}

void Interfaz_Promocion::PromocionarItem() {
    Slot* arriba = slotUp.get();
    Slot* abajo = slotDown.get();
    GuardarYCargar* datos = GuardarYCargar::Instance.get();
    // Compares the shown copies first; the level cap is not tested here but rests on
    // ActualizarSlots.
    bool iguales = arriba && abajo && arriba->nombre == abajo->nombre && arriba->lvl == abajo->lvl;
    if (iguales && datos) {
        // The slots are copies: the stored items must still be the two shown, or the
        // merge would raise a level for an item already sold or consumed.
        const std::optional<SlotInfo> up = datos->BuscarItem(arriba->id);
        // One id in both slots counts as no second item, since a merge needs two separate ones.
        const std::optional<SlotInfo> down = arriba->id == abajo->id ? std::nullopt : datos->BuscarItem(abajo->id);
        iguales = up && down && up->nombre == arriba->nombre && up->lvl == arriba->lvl &&
                  down->nombre == abajo->nombre && down->lvl == abajo->lvl;
    }
    // A refused merge keeps the upper item and empties only the lower slot, ready for another
    // touch.
    if (!iguales || !datos) {
        VaciarAbajo();
        Usable(false);
        Mostrar(brillo.get(), false);
        return;
    }
    if (audioC)
        if (ControladorSonido* sonido = ControladorSonido::Instance.get()) sonido->EjecutarSonido(audioC, 1, 1);
    // Runs before VaciarAbajo, which wipes the lower id needed here, and before the grids are
    // rebuilt from the inventory.
    datos->PromoverItemInventario(arriba->id, abajo->id);
    if (inventarioPromo) inventarioPromo->OrdenarGrid("");
    // The slot is a copy, so its level is raised by hand; left behind, it would fail the
    // stored-level check on the next merge.
    arriba->lvl += 1;
    arriba->UpdateSlot();
    world().event("promoted " + arriba->nombre + " to level " + std::to_string(arriba->lvl));
    Mostrar(brillo.get(), true);
    VaciarAbajo();
    Usable(false);
    // The item list has its own grid, which would otherwise still show the consumed item.
    if (Interfaz_Items* items = Interfaz_Items::Instance.get())
        if (items->inventarioItems) items->inventarioItems->OrdenarGrid("");
    // The pair the auto button holds may name the item just consumed.
    for (AutoPromocionar* autoPar : world().findObjectsOfType<AutoPromocionar>()) autoPar->BuscarItemsAPromocionar();
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::Interfaz_Promocion, "Interfaz_Promocion") {
    using I = gatefall::Interfaz_Promocion;
    t.field("inventarioPromo", &I::inventarioPromo).field("slotUp", &I::slotUp).field("slotDown", &I::slotDown);
    t.field("btnPromocion", &I::btnPromocion).field("brillo", &I::brillo).field("audioC", &I::audioC);
    t.op("PromocionarItem", &I::PromocionarItem);
}
