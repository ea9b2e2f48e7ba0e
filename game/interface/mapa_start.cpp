/*
 * Works in two steps that meet in NivelDeMapaSelect: opening the window stores level, scene and
 * map number there, and CambiarEscena later reads the map and scene back. The window keeps no
 * choice of its own, so opening it for another map simply replaces the stored one. Whether the map
 * is unlocked is checked at the start, not when the window opens.
 */
#include "game/interface/mapa_start.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/ui.hpp"
#include "game/map/nivel_de_mapa_select.hpp"
#include "game/saved/guardar_y_cargar.hpp"

namespace gatefall {

void MapaStart::Abrir_Ventana_StartGame(int scena_mapa, int nivel_mapa, int num_mapa) {
    // The setters share their names with the getters used below: with an argument they store,
    // without one they read.
    if (NivelDeMapaSelect* seleccion = NivelDeMapaSelect::Instance.get()) {
        seleccion->NivelSeleccionado(nivel_mapa);
        seleccion->ScenaSeleccionada(scena_mapa);
        seleccion->MapaSeleccionado(num_mapa);
    }
    if (vtnStartGame) vtnStartGame->setActive(true);
    if (txt_Ventana_Numero_mapa) txt_Ventana_Numero_mapa->setText(std::to_string(num_mapa));
    world().event("map " + std::to_string(num_mapa) + " chosen (scene " + std::to_string(scena_mapa) + ", level " +
                  std::to_string(nivel_mapa) + ")");
}

void MapaStart::CambiarEscena() {
    NivelDeMapaSelect* seleccion = NivelDeMapaSelect::Instance.get();
    GuardarYCargar* datos = GuardarYCargar::Instance.get();
    // Both the choice and the saved game are needed; if either is absent, nothing loads and no
    // event is sent.
    if (!seleccion || !datos) return;
    const int mapa = seleccion->MapaSeleccionado();
    // The map equal to the progress is the one to play next and may start: with progress 12, map
    // 12 loads and map 13 is refused.
    if (datos->mapas < mapa) {
        world().event("map " + std::to_string(mapa) + " is locked: start refused");
        return;
    }
    const int scena = seleccion->ScenaSeleccionada();
    // A map button whose scene index is past the game's scenes must not bring the game down.
    if (!world().hasScene(scena)) {
        engine::log::error("map " + std::to_string(mapa) + " names scene " + std::to_string(scena) +
                           ", which the game does not have");
        return;
    }
    world().event("map " + std::to_string(mapa) + " starts: loading scene " + std::to_string(scena));
    world().loadScene(scena);
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::MapaStart, "MapaStart") {
    using M = gatefall::MapaStart;
    t.field("vtnStartGame", &M::vtnStartGame).field("txt_Ventana_Numero_mapa", &M::txt_Ventana_Numero_mapa);
    t.op("CambiarEscena", &M::CambiarEscena);
}
