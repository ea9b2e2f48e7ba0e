/*
 * Rebuilds the dog's stat summary from the saved inventory rather than adjusting it as items
 * change. Each showing, and each item put on or taken off, runs ActualizarInterfazEquipo, which
 * resets the totals, adds the equipped items' stats times their level and writes the texts. The
 * totals are running sums, so the reset has to come first.
 */
#include "game/interface/interfaz_equipar_perro.hpp"

#include <optional>

#include "engine/scene/world.hpp"
#include "engine/ui/ui.hpp"
#include "game/interface/equipar_narrado.hpp"
#include "game/interface/resumen_stats.hpp"
#include "game/interface/slot.hpp"
#include "game/saved/guardar_y_cargar.hpp"

namespace gatefall {

engine::Single<Interfaz_EquiparPerro> Interfaz_EquiparPerro::Instance;

void Interfaz_EquiparPerro::onCreate() {
    // While an instance exists, a second one destroys its own object and leaves Instance alone.
    if (Instance && Instance.get() != this) {
        world().destroy(gameObject());
        return;
    }
    Instance = this;
}

void Interfaz_EquiparPerro::onEnable() { ActualizarInterfazEquipo(); }

void Interfaz_EquiparPerro::resetSlot(Slot* slotI) {
    if (!slotI) return;
    // Level 0 with icon -1 is the empty state, which stays when no stored item has the collar's
    // id.
    slotI->lvl = 0;
    slotI->icon = -1;
    slotI->UpdateSlot();
}

void Interfaz_EquiparPerro::ResetStats() {
    atackMin = 10;
    atackMax = 13;
    dmgCrit = 100;
    probCrit = 0;
    hp = 50;
    def = 0;
    vel = 3.5f;
    resetSlot(collarXolotItem.get());
}

void Interfaz_EquiparPerro::ActualizarInterfazEquipo() {
    ResetStats();
    if (GuardarYCargar* datos = GuardarYCargar::Instance.get()) {
        datos->RevisarJuegoNuevo();
        for (const SlotInfo& item : datos->ItemsInventario()) {
            const float nivel = static_cast<float>(item.lvl);
            // The chain counts an item once among the warrior's pieces. Helmet and gloves give
            // only stat1; ring and necklace give critical damage from stat1 and attack from stat2,
            // the weapon the reverse.
            if (item.id == datos->idCasco || item.id == datos->idGuantes) {
                probCrit += item.stat1 * nivel;
            } else if (item.id == datos->idAnillo || item.id == datos->idCollar) {
                dmgCrit += item.stat1 * nivel;
                atackMin += item.stat2 * nivel;
            } else if (item.id == datos->idArma) {
                atackMin += item.stat1 * nivel;
                dmgCrit += item.stat2 * nivel;
            }
            // Tested apart from the chain, whichever branch ran. A level 3 collar with stat1 20
            // and stat2 2 adds 60 and 6, making hp 110 and def 6.
            if (item.id == datos->idCollarXolot) {
                if (Slot* s = collarXolotItem.get()) {
                    s->lvl = item.lvl;
                    s->icon = item.icon;
                    s->UpdateSlot();
                }
                hp += item.stat1 * nivel;
                def += item.stat2 * nivel;
            }
        }
    }
    // Derived once atackMin is complete, replacing the 13 from ResetStats: with nothing equipped
    // the range is 10 to 11, and a level 2 weapon with stat1 5 makes it 20 to 22.
    atackMax = atackMin * 1.1f;
    ActualizarTxtStats();
}

void Interfaz_EquiparPerro::ActualizarTxtStats() {
    ResumenStats::EscribirTodas({txtAtack.get(), txtDmgCrit.get(), txtProbCrit.get(), txtHp.get(), txtDef.get(), txtVel.get()},
                                atackMin, atackMax, dmgCrit, probCrit, hp, def, vel);
}

void Interfaz_EquiparPerro::EquiparItem(const std::string& type, int id) {
    // The change goes first because the rebuild reads the equipped ids from the saved game.
    EquiparNarrado::Poner(world(), type, id);
    ActualizarInterfazEquipo();
    if (inventarioEquipo) inventarioEquipo->setActive(false);
}

void Interfaz_EquiparPerro::DesequiparItem(const std::string& type) {
    EquiparNarrado::Quitar(world(), type);
    ActualizarInterfazEquipo();
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::Interfaz_EquiparPerro, "Interfaz_EquiparPerro") {
    using I = gatefall::Interfaz_EquiparPerro;
    t.field("inventarioEquipo", &I::inventarioEquipo).field("collarXolotItem", &I::collarXolotItem);
    t.field("txtAtack", &I::txtAtack).field("txtDmgCrit", &I::txtDmgCrit).field("txtProbCrit", &I::txtProbCrit);
    t.field("txtHp", &I::txtHp).field("txtDef", &I::txtDef).field("txtVel", &I::txtVel);
    t.field("atackMin", &I::atackMin).field("atackMax", &I::atackMax).field("dmgCrit", &I::dmgCrit);
    t.field("probCrit", &I::probCrit).field("hp", &I::hp).field("def", &I::def).field("vel", &I::vel);
    t.op("ActualizarInterfazEquipo", &I::ActualizarInterfazEquipo).op("ResetStats", &I::ResetStats);
    t.op("ActualizarTxtStats", &I::ActualizarTxtStats).op("DesequiparItem", &I::DesequiparItem);
}
