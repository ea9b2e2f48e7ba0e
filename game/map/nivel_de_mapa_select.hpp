#pragma once
// The map, level and scene the player chose. One object for the whole run: the first one
// created survives every scene load, and any later copy (the menu scene loaded again)
// removes itself. The choice is not saved: every run starts at map 1, level 1, scene 0.
#include "engine/core/event_log.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/world_local.hpp"

namespace gatefall {

class NivelDeMapaSelect : public engine::Component {
public:
    static engine::Single<NivelDeMapaSelect> Instance;

    // The campaign's last map: every map up to it has a button, and beating it ends the
    // campaign. The last land's scene has levels past it, which nothing numbers.
    static constexpr int kUltimoMapa = 33;

    // Each value has a lower-case and a capitalised accessor; both read and write the same.
    int mapaSeleccionado() const { return mapaSeleccionado_; }
    void mapaSeleccionado(int v) { mapaSeleccionado_ = v; }
    int MapaSeleccionado() const { return mapaSeleccionado_; }
    void MapaSeleccionado(int v) { mapaSeleccionado_ = v; }
    int nivelSeleccionado() const { return nivelSeleccionado_; }
    void nivelSeleccionado(int v) { nivelSeleccionado_ = v; }
    int NivelSeleccionado() const { return nivelSeleccionado_; }
    void NivelSeleccionado(int v) { nivelSeleccionado_ = v; }
    int scenaSeleccionada() const { return scenaSeleccionada_; }
    void scenaSeleccionada(int v) { scenaSeleccionada_ = v; }
    int ScenaSeleccionada() const { return scenaSeleccionada_; }
    void ScenaSeleccionada(int v) { scenaSeleccionada_ = v; }

    void onCreate() override;
    void onStart() override;

private:
    int mapaSeleccionado_ = 1;
    int nivelSeleccionado_ = 1;
    int scenaSeleccionada_ = 0;
    // A beaten boss unlocks the map after the chosen one.
    engine::Subscription jefeVencido_;
};

}  // namespace gatefall
