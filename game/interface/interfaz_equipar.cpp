/*
 * Fills the equipment screen from the saved game: a slot for each kind of worn piece, and the stat
 * texts. The saved game is the source; the slots and stat fields here are copies, rebuilt in full
 * by ActualizarInterfazEquipo when the screen is enabled and after an item goes on or off. Putting
 * on and taking off therefore change the saved game through EquiparNarrado first and then rebuild.
 */
#include "game/interface/interfaz_equipar.hpp"

#include <optional>

#include "engine/scene/world.hpp"
#include "engine/ui/ui.hpp"
#include "game/interface/equipar_narrado.hpp"
#include "game/interface/resumen_stats.hpp"
#include "game/interface/slot.hpp"
#include "game/saved/guardar_y_cargar.hpp"
#include "game/saved/stats_de_equipo.hpp"

namespace gatefall {

engine::Single<Interfaz_Equipar> Interfaz_Equipar::Instance;

void Interfaz_Equipar::onCreate() {
    // The first copy created stays; a later one destroys its own object and leaves Instance alone.
    if (Instance && Instance.get() != this) {
        world().destroy(gameObject());
        return;
    }
    Instance = this;
}

void Interfaz_Equipar::onEnable() { ActualizarInterfazEquipo(); }

void Interfaz_Equipar::resetSlot(Slot* slotI) {
    if (!slotI) return;
    slotI->lvl = 0;
    slotI->icon = -1;
    slotI->UpdateSlot();
}

void Interfaz_Equipar::ResetStats() {
    // Clears the stat fields and the slots but not the stat texts, which keep their old values
    // until ActualizarTxtStats runs.
    TomarStats(StatsDeEquipo{});
    for (Slot* s : {cascoItem.get(), pechoItem.get(), pantsItem.get(), guantesItem.get(), botasItem.get(),
                    anilloItem.get(), collarItem.get(), armaItem.get()})
        resetSlot(s);
}

void Interfaz_Equipar::TomarStats(const StatsDeEquipo& s) {
    atackMin = s.atackMin;
    atackMax = s.atackMax;
    dmgCrit = s.dmgCrit;
    probCrit = s.probCrit;
    hp = s.hp;
    def = s.def;
    vel = s.vel;
}

void Interfaz_Equipar::ActualizarInterfazEquipo() {
    // The callback below fills only the slots it is called for, so the others must be cleared
    // first, or a piece just taken off could keep its picture.
    ResetStats();
    if (GuardarYCargar* datos = GuardarYCargar::Instance.get()) {
        datos->RevisarJuegoNuevo();  // a screen open from the start shows the new game's sword
        using R = StatsDeEquipo::Ranura;
        const auto slotDe = [this](R ranura) -> Slot* {
            switch (ranura) {
                case R::Casco: return cascoItem.get();
                case R::Pecho: return pechoItem.get();
                case R::Guantes: return guantesItem.get();
                case R::Pants: return pantsItem.get();
                case R::Botas: return botasItem.get();
                case R::Anillo: return anilloItem.get();
                case R::Collar: return collarItem.get();
                case R::Arma: return armaItem.get();
            }
            // Reached only by a value not listed above; the callback then skips the item.
            return nullptr;
        };
        TomarStats(StatsDeEquipo::Calcular(*datos, datos->ItemsInventario(), [&](R ranura, const SlotInfo& item) {
            if (Slot* slot = slotDe(ranura)) {
                slot->lvl = item.lvl;
                slot->icon = item.icon;
                slot->UpdateSlot();
            }
        }));
    } else {
        // Without a saved game the stats are worked out from default data and an empty inventory,
        // and the slots stay cleared.
        TomarStats(StatsDeEquipo::Calcular(DatosGuardados{}, {}));
    }
    ActualizarTxtStats();
}

void Interfaz_Equipar::ActualizarTxtStats() {
    ResumenStats::EscribirTodas({txtAtack.get(), txtDmgCrit.get(), txtProbCrit.get(), txtHp.get(), txtDef.get(), txtVel.get()},
                                atackMin, atackMax, dmgCrit, probCrit, hp, def, vel);
}

void Interfaz_Equipar::EquiparItem(const std::string& type, int id) {
    // The saved game must change before the rebuild, which reads it back; the other way round the
    // screen would go on showing the previous item.
    EquiparNarrado::Poner(world(), type, id);
    ActualizarInterfazEquipo();
    if (inventarioEquipo) inventarioEquipo->setActive(false);
}

void Interfaz_Equipar::DesequiparItem(const std::string& type) {
    EquiparNarrado::Quitar(world(), type);
    ActualizarInterfazEquipo();
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::Interfaz_Equipar, "Interfaz_Equipar") {
    using I = gatefall::Interfaz_Equipar;
    t.field("inventarioEquipo", &I::inventarioEquipo);
    t.field("cascoItem", &I::cascoItem).field("pechoItem", &I::pechoItem).field("pantsItem", &I::pantsItem);
    t.field("guantesItem", &I::guantesItem).field("botasItem", &I::botasItem).field("anilloItem", &I::anilloItem);
    t.field("collarItem", &I::collarItem).field("armaItem", &I::armaItem);
    t.field("txtAtack", &I::txtAtack).field("txtDmgCrit", &I::txtDmgCrit).field("txtProbCrit", &I::txtProbCrit);
    t.field("txtHp", &I::txtHp).field("txtDef", &I::txtDef).field("txtVel", &I::txtVel);
    // Values put into these stat fields from outside last only until the next rebuild, which
    // overwrites them all.
    t.field("atackMin", &I::atackMin).field("atackMax", &I::atackMax).field("dmgCrit", &I::dmgCrit);
    t.field("probCrit", &I::probCrit).field("hp", &I::hp).field("def", &I::def).field("vel", &I::vel);
    t.op("ActualizarInterfazEquipo", &I::ActualizarInterfazEquipo).op("ResetStats", &I::ResetStats);
    t.op("ActualizarTxtStats", &I::ActualizarTxtStats).op("DesequiparItem", &I::DesequiparItem);
}
