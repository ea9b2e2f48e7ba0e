#pragma once
// The auto-promotion button: finds the first pair of items with the same name and level
// whenever it appears, and at a press puts the pair into the promotion screen's slots.
#include <optional>

#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"
#include "game/saved/slot_info.hpp"

namespace engine {
class Button;
}

namespace gatefall {

class Slot;

class AutoPromocionar : public engine::Component {
public:
    engine::Ref<Slot> slot_1_Promocion;  // designer settings nothing reads
    engine::Ref<Slot> slot_2_Promocion;
    SlotInfo slot_1;  // the pair found
    SlotInfo slot_2;
    engine::Ref<engine::Button> btn_Autopromocion;
    engine::Ref<engine::GameObject> EfectoActivo;

    void BuscarItemsAPromocionar();
    void AsigarItemsAslotsPromocionar();

    // The first item of the inventory with a partner (same name and level, another id) and
    // that partner; neither the kind nor the level cap is looked at.
    static std::optional<std::pair<SlotInfo, SlotInfo>> BuscarPar();

    void onEnable() override;

private:
    GF_REFLECTED;
    bool hayPar_ = false;
};

}  // namespace gatefall
