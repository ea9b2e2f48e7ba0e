/*
 * Mirrors the saved inventory in reusable slot widgets. OrdenarGrid does the main work: it reads
 * the stored items, grows listClonInventario through NuevoSlot when slots run short, writes item i
 * into slot i and hides the rest. AddItem saves an item and then goes through the same rebuild.
 * AdoptarSlots has to come before NuevoSlot, so that slots already in the holder head the list.
 */
#include "game/interface/inventario.hpp"

#include <algorithm>
#include <string>

#include "engine/scene/world.hpp"
#include "game/interface/slot.hpp"
#include "game/saved/guardar_y_cargar.hpp"

namespace gatefall {

namespace {
// Shown a moment after the screen opens, so a freshly loaded scene's saved game has been
// read (and a new game set up) first.
constexpr float kDemora = 0.1f;
}  // namespace

// Each showing rebuilds the grid unfiltered, so a type filter chosen earlier does not persist.
void Inventario::onEnable() { startRoutine(BuildInventario()); }

engine::Routine Inventario::BuildInventario() {
    co_await engine::waitSeconds(kDemora);
    OrdenarGrid("");
}

Slot* Inventario::NuevoSlot() {
    Slot* plantilla = slotVacio.get();
    if (!plantilla) return nullptr;
    const engine::GameObject& original = plantilla->gameObject();
    engine::GameObject& copia = world().instantiate(original, std::nullopt, std::nullopt, slotHolder.get());
    // The copy hangs under the holder, so the template's local pose is applied again relative to
    // that parent.
    copia.transform().setLocalPosition(original.transform().localPosition());
    copia.transform().setLocalRotation(original.transform().localRotation());
    // Slot1, Slot2, ...: each slot of a screen has a path of its own for input scripts.
    copia.setName(original.name() + std::to_string(listClonInventario.size() + 1));
    copia.setActive(true);
    return copia.getComponent<Slot>();
}

void Inventario::AdoptarSlots() {
    if (adoptados_) return;
    // Done only once: a later pass would find the slots made by NuevoSlot among the children and
    // list them twice.
    adoptados_ = true;
    engine::GameObject* holder = slotHolder.get();
    if (!holder) return;
    for (std::size_t i = 0; i < holder->childCount(); ++i)
        if (Slot* s = holder->child(i).getComponent<Slot>()) listClonInventario.emplace_back(s);
}

void Inventario::Llenar(Slot& slot, const SlotInfo& item) {
    slot.CopiarItem(item);
    slot.tipoSlot = tipoSlot;
    slot.UpdateSlot();
}

void Inventario::OrdenarGrid(const std::string& filtroType) {
    GuardarYCargar* datos = GuardarYCargar::Instance.get();
    if (!datos) return;
    AdoptarSlots();
    // A slot someone else removed cannot be shown again; it leaves the list.
    std::erase_if(listClonInventario, [](const engine::Ref<Slot>& s) { return !s; });
    const std::vector<SlotInfo> items = datos->ItemsInventario();
    while (listClonInventario.size() < items.size()) {
        Slot* nuevo = NuevoSlot();
        if (!nuevo) break;
        listClonInventario.emplace_back(nuevo);
    }
    // Without a template the list can stay shorter than the inventory, so only the overlap is
    // filled. With 5 slots and 3 items, slots 0 to 2 are filled and slots 3 and 4 hidden.
    const std::size_t llenos = std::min(items.size(), listClonInventario.size());
    for (std::size_t i = 0; i < llenos; ++i) {
        Slot& slot = *listClonInventario[i];
        Llenar(slot, items[i]);
        // Slots the filter hides are still filled, which keeps slot i on item i.
        slot.gameObject().setActive(filtroType.empty() || slot.type == filtroType);
    }
    for (std::size_t i = llenos; i < listClonInventario.size(); ++i) listClonInventario[i]->gameObject().setActive(false);
}

void Inventario::AddItem(const Slot& slotP) {
    GuardarYCargar* datos = GuardarYCargar::Instance.get();
    if (!datos) return;
    AdoptarSlots();
    const SlotInfo item = slotP.Item();
    Slot* nuevo = NuevoSlot();
    if (nuevo) {
        nuevo->CopiarItem(item);
        nuevo->tipoSlot = tipoSlot;
    }
    datos->GuardanItemInventario(item);
    // Listed before the rebuild; otherwise OrdenarGrid would not count this slot and could make
    // another for the same item.
    if (nuevo) listClonInventario.emplace_back(nuevo);
    OrdenarGrid("");
}

void Inventario::ActualizarInventario() {
    GuardarYCargar* datos = GuardarYCargar::Instance.get();
    if (!datos) return;
    AdoptarSlots();
    for (const SlotInfo& item : datos->ItemsInventario()) {
        Slot* nuevo = NuevoSlot();
        if (!nuevo) return;
        Llenar(*nuevo, item);
        // Appended before the next NuevoSlot call, which numbers its copy by the list's size.
        listClonInventario.emplace_back(nuevo);
    }
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::Inventario, "Inventario") {
    using I = gatefall::Inventario;
    t.field("slotHolder", &I::slotHolder).field("slotVacio", &I::slotVacio).field("tipoSlot", &I::tipoSlot);
    t.op("OrdenarGrid", &I::OrdenarGrid).op("ActualizarInventario", &I::ActualizarInventario);
}
