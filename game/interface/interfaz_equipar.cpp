#include "game/interface/interfaz_equipar.hpp"

#include <optional>

#include "engine/scene/world.hpp"
#include "engine/ui/ui.hpp"
#include "game/interface/equipar_narrado.hpp"
#include "game/interface/resumen_stats.hpp"
#include "game/interface/slot.hpp"
#include "game/saved/guardar_y_cargar.hpp"

namespace gatefall {

engine::Ref<Interfaz_Equipar> Interfaz_Equipar::Instance;

void Interfaz_Equipar::onCreate() {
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
    atackMin = 10;
    atackMax = 13;
    dmgCrit = 100;
    probCrit = 0;
    hp = 50;
    def = 0;
    vel = 3.5f;
    for (Slot* s : {cascoItem.get(), pechoItem.get(), pantsItem.get(), guantesItem.get(), botasItem.get(),
                    anilloItem.get(), collarItem.get(), armaItem.get()})
        resetSlot(s);
}

void Interfaz_Equipar::ActualizarInterfazEquipo() {
    ResetStats();
    GuardarYCargar* datos = GuardarYCargar::Instance.get();
    if (datos) {
        datos->RevisarJuegoNuevo();  // a screen open from the start shows the new game's sword
        struct Fila {
            int id;
            Slot* slot;
            float* primero;
            float* segundo;
        };
        const Fila filas[] = {
            {datos->idCasco, cascoItem.get(), &probCrit, &hp},     {datos->idPecho, pechoItem.get(), &hp, &def},
            {datos->idGuantes, guantesItem.get(), &probCrit, &def}, {datos->idPants, pantsItem.get(), &hp, &def},
            {datos->idBotas, botasItem.get(), &vel, &hp},           {datos->idAnillo, anilloItem.get(), &dmgCrit, &atackMin},
            {datos->idCollar, collarItem.get(), &dmgCrit, &atackMin}, {datos->idArma, armaItem.get(), &atackMin, &dmgCrit},
        };
        for (const SlotInfo& item : datos->ItemsInventario()) {
            for (const Fila& f : filas) {
                if (item.id != f.id) continue;
                if (f.slot) {
                    f.slot->lvl = item.lvl;
                    f.slot->icon = item.icon;
                    f.slot->UpdateSlot();
                }
                const float nivel = static_cast<float>(item.lvl);
                *f.primero += item.stat1 * nivel;
                *f.segundo += item.stat2 * nivel;
                break;
            }
        }
    }
    atackMax = atackMin * 1.1f;
    ActualizarTxtStats();
}

void Interfaz_Equipar::ActualizarTxtStats() {
    ResumenStats::EscribirTodas({txtAtack.get(), txtDmgCrit.get(), txtProbCrit.get(), txtHp.get(), txtDef.get(), txtVel.get()},
                                atackMin, atackMax, dmgCrit, probCrit, hp, def, vel);
}

void Interfaz_Equipar::EquiparItem(const std::string& type, int id) {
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
    t.field("atackMin", &I::atackMin).field("atackMax", &I::atackMax).field("dmgCrit", &I::dmgCrit);
    t.field("probCrit", &I::probCrit).field("hp", &I::hp).field("def", &I::def).field("vel", &I::vel);
    t.op("ActualizarInterfazEquipo", &I::ActualizarInterfazEquipo).op("ResetStats", &I::ResetStats);
    t.op("ActualizarTxtStats", &I::ActualizarTxtStats).op("DesequiparItem", &I::DesequiparItem);
}
