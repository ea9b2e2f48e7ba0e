/*
 * Sums the worn items' stats into the warrior's numbers by matching each inventory item's id
 * against a table of equip fields. A table row names the two numbers its field feeds, so one loop
 * serves them all.
 */
#include "game/saved/stats_de_equipo.hpp"

namespace gatefall {

StatsDeEquipo StatsDeEquipo::Calcular(const DatosGuardados& datos, const std::vector<SlotInfo>& items,
                                      const std::function<void(Ranura, const SlotInfo&)>& puesto) {
    StatsDeEquipo s;
    struct Fila {
        int id;
        Ranura ranura;
        // Where stat1 and stat2 are added: the equip field decides this, not the item's stat
        // names.
        float StatsDeEquipo::*primero;
        float StatsDeEquipo::*segundo;
    };
    const Fila filas[] = {
        {datos.idCasco, Ranura::Casco, &StatsDeEquipo::probCrit, &StatsDeEquipo::hp},
        {datos.idPecho, Ranura::Pecho, &StatsDeEquipo::hp, &StatsDeEquipo::def},
        {datos.idGuantes, Ranura::Guantes, &StatsDeEquipo::probCrit, &StatsDeEquipo::def},
        {datos.idPants, Ranura::Pants, &StatsDeEquipo::hp, &StatsDeEquipo::def},
        {datos.idBotas, Ranura::Botas, &StatsDeEquipo::vel, &StatsDeEquipo::hp},
        {datos.idAnillo, Ranura::Anillo, &StatsDeEquipo::dmgCrit, &StatsDeEquipo::atackMin},
        {datos.idCollar, Ranura::Collar, &StatsDeEquipo::dmgCrit, &StatsDeEquipo::atackMin},
        {datos.idArma, Ranura::Arma, &StatsDeEquipo::atackMin, &StatsDeEquipo::dmgCrit},
    };
    for (const SlotInfo& item : items) {
        for (const Fila& f : filas) {
            if (item.id != f.id) continue;
            if (puesto) puesto(f.ranura, item);
            const float nivel = static_cast<float>(item.lvl);
            // A level 3 weapon with stat1 4 and stat2 5 adds 12 to atackMin and 15 to dmgCrit.
            s.*f.primero += item.stat1 * nivel;
            s.*f.segundo += item.stat2 * nivel;
            break;
        }
    }
    // Has to follow the loop, since worn items raise atackMin.
    s.atackMax = s.atackMin * 1.1f;
    return s;
}

}  // namespace gatefall
