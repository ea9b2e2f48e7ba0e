#pragma once
// The player's whole progress, kept on one object of each scene and written back to the
// key-value store under "datos" after every change. Other code reads and changes the
// public fields directly and calls GuardarDatos itself.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/world_local.hpp"
#include "game/saved/record_text.hpp"
#include "game/saved/slot_info.hpp"

namespace gatefall {

// The record's fields (lenguajeDefault ... listInventario) are DatosGuardados' public
// members; iconEspada is private here.
class GuardarYCargar : public engine::Component, public DatosGuardados {
public:
    // The store of the current scene; reads null once its scene is unloaded.
    static engine::Single<GuardarYCargar> Instance;

    void onCreate() override;
    void onStart() override;

    void CargarDatos();
    void GuardarDatos();
    void MapaDesbloqueado(int nivel);
    int Mapas() const { return mapas; }
    void Mapas(int value) { mapas = value; }
    void IndiceLenguaje(int indice);
    // Counters saturate at the bounds of their field instead of wrapping, and coins stay
    // finite (a non-finite amount is refused), so the record always reads back.
    void SetPocion(int n);
    void GuardarPocion();
    int GetPocionHp();
    void UsarPocion();
    void GuardarVida();
    void UsarVida();
    void addMonedas(float moneda);
    // Stored as "MM/dd/yyyy HH:mm:ss" in UTC, so the text means the same on every device.
    void ActualizarTimeAds(std::chrono::system_clock::time_point actualTime);
    void BorrarTodo();

    // Refused, with a log line and the inventory unchanged, when no item id is free (see
    // IdItemNuevo) or the widget's item could not be read back (a value outside its
    // field's bounds, such as a level below 1).
    void GuardanItemInventario(const SlotInfo& itemNuevo);
    // Refused in the same way when the promoted item is at the top level.
    void PromoverItemInventario(int idPromo, int idRemove);
    void BorrarItem(int idRemove);
    void EquiparItem(const std::string& type, int id);

    // The inventory item with this id, walking the whole list (the last match wins);
    // entries that are not item texts are skipped and logged.
    std::optional<SlotInfo> BuscarItem(int id);
    // Every entry that is an item text, in list order.
    std::vector<SlotInfo> ItemsInventario();

    // The stored form of the record: compact JSON, keys in field order.
    std::string TextoDatos() const;
    void TextoDatos(std::string& out) const;  // appends

    static std::string FormatoFecha(std::chrono::system_clock::time_point t);

    // The new-game check, once per store object, before the scene's first frame. Whoever
    // reads the record in their own start (the level controller, the lives display) calls
    // it first, so the order of objects in a scene does not matter.
    //
    // Only a record that was never stored (or could not be read) becomes a whole new
    // game. A stored record whose inventory is empty (every item sold) keeps its progress
    // and only gets the starting sword back (ReponerEspadaInicial).
    void RevisarJuegoNuevo();
    // With an empty inventory: the starting sword is added and worn as the weapon, by the
    // id it was given, and the record saved; everything else stays. Otherwise nothing.
    void ReponerEspadaInicial();
    // True when `item` is the inventory's only entry and is the starting sword as it is
    // given back: removing it would bring the same sword straight back.
    bool VuelveSiSeQuita(const SlotInfo& item) const;

private:
    bool juegoRevisado_ = false;
    bool registroLeido_ = false;  // CargarDatos found a stored record it could read
    GF_REFLECTED;
    using DatosGuardados::iconEspada;

    void NuevoJuego();
    SlotInfo EspadaInicial(int id) const;
    // The id for an item being added, or nullopt (logged) when none is free.
    //
    // contId is the next id to hand out; it only grows and never wraps. It stops at
    // INT_MAX, which means every id is used up: an added item never takes INT_MAX, so
    // adding is then refused. Selling an item gives no id back, since an equip field may
    // still name it. An id an inventory entry already holds is never handed out again
    // either: should the counter lag behind the items (a record the game did not write),
    // the next id is one past the highest held.
    //
    // The starting sword of a new game is the one exception: it takes contId even at
    // INT_MAX, because the new game has emptied the inventory and cleared the equip
    // fields, so no id is in use. A new game therefore always has its weapon.
    std::optional<int> IdItemNuevo();
    template <class F>
    void RecorrerInventario(F&& visit);

    ItemTextCache cache_;
    std::string buffer_;  // reused by every save
};

}  // namespace gatefall
