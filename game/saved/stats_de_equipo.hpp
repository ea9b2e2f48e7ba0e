#pragma once
// The warrior's numbers from the saved equipment: what a level gives the warrior when it
// starts and what the equipment screen sums up, from one table. Each worn item adds its
// first stat times its level to one number and its second to another, by the equip field
// that names it; the match is by id alone.
#include <functional>
#include <vector>

#include "game/saved/record_text.hpp"
#include "game/saved/slot_info.hpp"

namespace gatefall {

struct StatsDeEquipo {
    // Without equipment.
    float atackMin = 10;
    float atackMax = 13;
    float dmgCrit = 100;
    float probCrit = 0;
    float hp = 50;
    float def = 0;
    float vel = 3.5f;

    // The equip fields in the order they are matched: an item worn in two of them counts
    // for the first.
    enum class Ranura { Casco, Pecho, Guantes, Pants, Botas, Anillo, Collar, Arma };

    // Walks `items` (the inventory, newest first) and adds every worn one; `puesto`, when
    // given, hears each worn item with its field as it is counted. atackMax is atackMin
    // times 1.1 at the end.
    static StatsDeEquipo Calcular(const DatosGuardados& datos, const std::vector<SlotInfo>& items,
                                  const std::function<void(Ranura, const SlotInfo&)>& puesto = {});
};

}  // namespace gatefall
