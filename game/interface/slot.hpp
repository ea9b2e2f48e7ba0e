#pragma once
// The slot widget: shows one item (its picture and level) and carries a copy of the item's
// fields. Grids make their slots from a template slot; loot (pickups, chest and advert
// prizes) is a slot widget holding a complete item, copied into the inventory from there.
// A touch is routed by the slot's kind to the screen that owns the grid.
#include <string>
#include <vector>

#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"
#include "game/saved/slot_info.hpp"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace gatefall {

class Slot : public engine::Component {
public:
    // The item, under the names of the item record. id -1 marks an empty slot of the
    // promotion screen.
    int id = 0;
    std::string type;
    std::string nombre;
    int lvl = 1;
    int tier = 1;
    std::string stat1Name;
    float stat1 = 0;
    std::string stat2Name;
    float stat2 = 0;
    bool empty = true;
    // "Items", "Promocion", "Equipo" or "EquipoXolot": what a touch does.
    std::string tipoSlot;

    engine::Ref<engine::Image> imagen;
    engine::Ref<engine::GameObject> objlvl;  // the level badge, shown only with an icon
    engine::Ref<engine::Text> txt_lvl;
    std::string iconDefault;                 // the picture of an empty slot
    // Index into icons; a negative one is a slot without an item.
    int icon = 0;
    // The item pictures. Items store indexes into this table, so every slot widget of the
    // game carries the same table in the same order.
    std::vector<std::string> icons;

    void UpdateSlot();
    void InteraccionItem();

    // The item this slot holds, as a record.
    SlotInfo Item() const;
    // Takes the item fields (id, type, nombre, lvl, tier, stats, icon, empty) of `item`.
    void CopiarItem(const SlotInfo& item);
    void CopiarItem(const Slot& otro);
    // A prize won from `plantilla` (a chest's or an advert's): its item at level 1; `empty`
    // stays this slot's own, as the prize screens copy only the item's own fields.
    void CopiarPremio(const Slot& plantilla);

private:
    GF_REFLECTED;
};

}  // namespace gatefall
