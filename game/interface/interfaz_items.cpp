#include "game/interface/interfaz_items.hpp"

#include <cstdint>
#include <optional>

#include "engine/scene/world.hpp"
#include "engine/ui/ui.hpp"
#include "game/events/number_format.hpp"
#include "game/interface/inventario.hpp"
#include "game/interface/monedas_interfaz.hpp"
#include "game/interface/slot.hpp"
#include "game/saved/guardar_y_cargar.hpp"

namespace gatefall {

engine::Single<Interfaz_Items> Interfaz_Items::Instance;

void Interfaz_Items::onCreate() {
    // A second instance destroys its whole game object and returns before it can replace the
    // registered one.
    if (Instance && Instance.get() != this) {
        world().destroy(gameObject());
        return;
    }
    Instance = this;
}

void Interfaz_Items::onStart() { idItemActual = kNada; }

int Interfaz_Items::Precio(int lvl, int tier) {
    // Widened to 64 bits before multiplying, then clamped to int: level 3, tier 0 gives 3 x 2 x 50
    // = 300, while level 50000, tier 1000 gives 2,500,000,000 and returns INT32_MAX.
    const std::int64_t p = std::int64_t{lvl} * TierDePrecio(tier) * 50;
    return p > INT32_MAX ? INT32_MAX : p < INT32_MIN ? INT32_MIN : static_cast<int>(p);
}

void Interfaz_Items::ActualizarItemSelect(int icon, const std::string& name, int lvl, int tier,
                                          const std::string& stats1name, float stat1, const std::string& stats2name,
                                          float stat2, int idItem) {
    idItemActual = idItem;
    if (itemSelect) itemSelect->icon = icon;
    if (titulo) titulo->setText(name);
    lvlItem = lvl;
    tierItem = TierDePrecio(tier);
    const float nivel = static_cast<float>(lvl);
    if (estadisticas)
        estadisticas->setText("Lvl: " + std::to_string(lvl) + "\n" + stats1name + ": " +
                              NumberFormat::FloatText(nivel * stat1) + "\n" + stats2name + ": " +
                              NumberFormat::FloatText(nivel * stat2));
    int precio = Precio(lvlItem, tierItem);
    if (GuardarYCargar* datos = GuardarYCargar::Instance.get())
        if (std::optional<SlotInfo> item = datos->BuscarItem(idItem)) precio = PrecioDeVenta(*datos, *item);
    if (precioItem) precioItem->setText(std::to_string(precio));
    if (itemSelect) itemSelect->UpdateSlot();
}

// Selling the last item gives the starting sword back; were that sword worth its price,
// selling it over and over would print coins.
int Interfaz_Items::PrecioDeVenta(const GuardarYCargar& datos, const SlotInfo& item) {
    return datos.VuelveSiSeQuita(item) ? 0 : Precio(item.lvl, item.tier);
}

void Interfaz_Items::BorrarItem() {
    if (idItemActual == kNada) return;
    GuardarYCargar* datos = GuardarYCargar::Instance.get();
    if (!datos) return;
    // The selection outlives rebuilds of the grid: the item may have been merged away or
    // promoted since it was touched. Nothing is paid for an item that is gone, and a
    // promoted one fetches the price of the level it has now.
    if (std::optional<SlotInfo> item = datos->BuscarItem(idItemActual)) {
        const int precio = PrecioDeVenta(*datos, *item);
        datos->addMonedas(static_cast<float>(precio));
        world().event("sold " + item->nombre + ", level " + std::to_string(item->lvl) + ", for " +
                      std::to_string(precio) + " coins");
        datos->BorrarItem(idItemActual);
        // Selling the last item must not leave the warrior unarmed.
        datos->ReponerEspadaInicial();
    }
    if (inventarioItems) inventarioItems->OrdenarGrid("");
    if (uiMonedas) uiMonedas->ActulizarTxt();
    Limpiar();
}

void Interfaz_Items::Limpiar() {
    idItemActual = kNada;
    if (itemSelect) {
        itemSelect->icon = -1;
        itemSelect->UpdateSlot();
    }
    if (titulo) titulo->setText("-");
    if (estadisticas) estadisticas->setText("Lvl: -\n-: -\n-: -");
    if (precioItem) precioItem->setText("");
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::Interfaz_Items, "Interfaz_Items") {
    using I = gatefall::Interfaz_Items;
    t.field("itemSelect", &I::itemSelect).field("titulo", &I::titulo).field("estadisticas", &I::estadisticas);
    t.field("precioItem", &I::precioItem).field("inventarioItems", &I::inventarioItems);
    t.field("uiMonedas", &I::uiMonedas);
    t.op("BorrarItem", &I::BorrarItem);
}
