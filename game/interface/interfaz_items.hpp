#pragma once
// The item list's detail panel: a touched item's picture, name, level, stats and price,
// and the button that sells it.
#include <string>

#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/world_local.hpp"

namespace engine {
class Text;
}

namespace gatefall {

class GuardarYCargar;
class Inventario;
class MonedasInterfaz;
class Slot;
class SlotInfo;

class Interfaz_Items : public engine::Component {
public:
    static engine::Single<Interfaz_Items> Instance;
    static constexpr int kNada = -100;  // idItemActual when nothing is selected

    engine::Ref<Slot> itemSelect;
    engine::Ref<engine::Text> titulo;
    engine::Ref<engine::Text> estadisticas;
    engine::Ref<engine::Text> precioItem;
    engine::Ref<Inventario> inventarioItems;
    // Optional: the screen's coin counter, redrawn after a sale.
    engine::Ref<MonedasInterfaz> uiMonedas;
    int idItemActual = kNada;
    int lvlItem = 0;
    int tierItem = 0;

    void ActualizarItemSelect(int icon, const std::string& name, int lvl, int tier, const std::string& stats1name,
                              float stat1, const std::string& stats2name, float stat2, int idItem);
    // Sells the selected item: its price goes to the coins and the item leaves the
    // inventory. Only an item still in the inventory is sold, at its stored level; a
    // player left with no item gets the starting sword back (see ReponerEspadaInicial),
    // so that sword, alone, sells for nothing.
    void BorrarItem();
    // The price of an item: level x tier x 50, tier 0 or below counting as 2.
    static int Precio(int lvl, int tier);
    static int TierDePrecio(int tier) { return tier > 0 ? tier : 2; }

    void onCreate() override;
    void onStart() override;

private:
    GF_REFLECTED;
    void Limpiar();
    static int PrecioDeVenta(const GuardarYCargar& datos, const SlotInfo& item);
};

}  // namespace gatefall
