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
#include "game/saved/slot_info.hpp"

namespace gatefall {

class GuardarYCargar : public engine::Component {
public:
    // The store of the current scene; reads null once its scene is unloaded.
    static engine::Ref<GuardarYCargar> Instance;

    bool lenguajeDefault = false;
    int lenguaje = 0;
    int mapas = 0;
    int pocionHP = 0;
    int vidas = 0;
    float monedas = 0;
    std::string lastAdTime;
    int idCasco = 0;
    int idPecho = 0;
    int idPants = 0;
    int idGuantes = 0;
    int idBotas = 0;
    int idAnillo = 0;
    int idCollar = 0;
    int idArma = 0;
    int idCollarXolot = 0;
    int contId = 0;
    std::vector<std::string> listInventario;  // item texts, newest first

    void onCreate() override;
    void onStart() override;

    void CargarDatos();
    void GuardarDatos();
    void MapaDesbloqueado(int nivel);
    int Mapas() const { return mapas; }
    void Mapas(int value) { mapas = value; }
    void IndiceLenguaje(int indice);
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

    void GuardanItemInventario(const SlotInfo& itemNuevo);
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
    void RevisarJuegoNuevo();

private:
    bool juegoRevisado_ = false;
    GF_REFLECTED;
    int iconEspada = 0;

    void NuevoJuego();
    template <class F>
    void RecorrerInventario(F&& visit);

    ItemTextCache cache_;
    std::string buffer_;  // reused by every save
};

}  // namespace gatefall
