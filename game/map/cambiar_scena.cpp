#include "game/map/cambiar_scena.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/world.hpp"
#include "game/map/nivel_de_mapa_select.hpp"

namespace gatefall {

namespace {
constexpr int kNivelesPorScena = 4;
constexpr std::string_view kScenaMenu = "menu";
}  // namespace

void CambiarScena::SiguienteMapa() {
    NivelDeMapaSelect* seleccion = NivelDeMapaSelect::Instance.get();
    if (!seleccion) return;
    const int mapa = seleccion->MapaSeleccionado() + 1;
    // The last land's scene goes on past the campaign's last map with levels no button
    // numbers, and the test scenes follow it in the scene order: neither is a next map.
    if (mapa > NivelDeMapaSelect::kUltimoMapa) {
        const std::vector<std::string>& escenas = world().sceneList();
        if (std::find(escenas.begin(), escenas.end(), kScenaMenu) == escenas.end()) {
            engine::log::warning("the campaign is complete and the game has no scene '" + std::string(kScenaMenu) +
                                 "' to go back to");
            return;
        }
        world().event("campaign complete: back to the menu");
        world().loadScene(kScenaMenu);
        return;
    }
    int nivel = seleccion->NivelSeleccionado();
    int scena = seleccion->ScenaSeleccionada();
    if (nivel >= kNivelesPorScena) {
        nivel = 1;
        ++scena;
    } else {
        ++nivel;
    }
    // Checked before the selection moves, so the last map of the game stays selected
    // instead of pointing at a scene that cannot load.
    if (!world().hasScene(scena)) {
        engine::log::warning("no map after map " + std::to_string(mapa - 1) + ": the game has no scene " +
                             std::to_string(scena));
        world().event("next map refused: no scene " + std::to_string(scena));
        return;
    }
    seleccion->MapaSeleccionado(mapa);
    seleccion->NivelSeleccionado(nivel);
    seleccion->ScenaSeleccionada(scena);
    world().event("next map " + std::to_string(mapa) + " (scene " + std::to_string(scena) + ", level " +
                  std::to_string(nivel) + "): loading scene " + std::to_string(scena));
    world().loadScene(scena);
}

void CambiarScena::CargarScena(int scena) {
    if (!world().hasScene(scena)) {
        engine::log::error("a button asks for scene " + std::to_string(scena) + ", which the game does not have");
        return;
    }
    world().event("loading scene " + std::to_string(scena));
    world().loadScene(scena);
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::CambiarScena, "CambiarScena") {
    using C = gatefall::CambiarScena;
    t.op("SiguienteMapa", &C::SiguienteMapa).op("CargarScena", &C::CargarScena);
}
