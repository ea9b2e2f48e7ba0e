#pragma once
// A grid of slot widgets that mirrors the saved inventory, newest item first. Every screen
// that lists items has one; they differ only by the kind written into their slots, which
// decides what a touch does. Slots are made from a template slot as the inventory grows and
// are never destroyed, only hidden and reused. Slots a designer placed in the holder are
// the grid's first slots, in child order, so a screen can give its first slots fixed
// paths (input scripts click them before the grid ever filled).
#include <string>
#include <vector>

#include "engine/core/routine.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace gatefall {

class Slot;
class SlotInfo;

class Inventario : public engine::Component {
public:
    // Slot i shows item i of the inventory; slots past the end are hidden. An empty
    // filter shows every item, any other shows only the items of that type.
    void OrdenarGrid(const std::string& filtroType);
    // Stores the item `slotP` holds (a pickup's, the chest's or the advert's prize slot)
    // under a fresh id at the front of the inventory, then rebuilds the grid unfiltered.
    // The item is stored even when the grid has no template slot to show it with.
    void AddItem(const Slot& slotP);
    // One more slot per stored item, without reusing or hiding any.
    void ActualizarInventario();

    const std::vector<engine::Ref<Slot>>& slots() const { return listClonInventario; }

    void onEnable() override;

private:
    GF_REFLECTED;
    engine::Ref<engine::GameObject> slotHolder;
    engine::Ref<Slot> slotVacio;
    std::string tipoSlot;
    // Made with the grid, so a grid that gains an item before it was ever shown (the
    // level's, which pickups fill while it is closed) keeps it.
    std::vector<engine::Ref<Slot>> listClonInventario;

    bool adoptados_ = false;

    engine::Routine BuildInventario();
    // Once: the slots already in the holder become the first of the list.
    void AdoptarSlots();
    // A new slot from the template, placed last in the holder and named after its place
    // in the list (the template's name and 1, 2, ...); null without a template.
    Slot* NuevoSlot();
    void Llenar(Slot& slot, const SlotInfo& item);
};

}  // namespace gatefall
