/*
 * Sets up a map button from the saved game and hands its map to the start window. At scene start
 * the button writes its number, has the saved record bring in a new game's progress, clamps that
 * progress, and compares its own number with it. The outcome is fixed from then on, as nothing
 * here compares again. A click only passes the scene, level and number on to the start window.
 */
#include "game/interface/mapa_elegible.hpp"

#include <algorithm>
#include <string>

#include "engine/scene/reflection.hpp"
#include "engine/ui/ui.hpp"
#include "game/interface/mapa_start.hpp"
#include "game/map/nivel_de_mapa_select.hpp"
#include "game/saved/guardar_y_cargar.hpp"

namespace gatefall {

namespace {
void mostrar(const engine::Ref<engine::Image>& imagen, bool visible) {
    if (imagen) imagen->gameObject().setActive(visible);
}
}  // namespace

void MapaElegible::onStart() {
    ActualizarTextoNum_Mapa();
    GuardarYCargar* datos = GuardarYCargar::Instance.get();
    // Without a saved game the number is already written, and the images and button stay as the
    // scene set them.
    if (!datos) return;
    datos->RevisarJuegoNuevo();  // a new game's progress, whatever order the scene's objects start in
    const int progreso = Restriccion_Por_Construccion(datos->mapas);
    // With progress 5, map 4 gets the star, map 5 shows neither image and map 6 gets the padlock.
    if (numero_de_mapaJugable < progreso) {
        mostrar(imgEstrella, true);
        mostrar(imgCandado, false);
    } else if (numero_de_mapaJugable == progreso) {
        mostrar(imgEstrella, false);
        mostrar(imgCandado, false);
    } else {
        mostrar(imgEstrella, false);
        mostrar(imgCandado, true);
        if (btnMapa) btnMapa->setInteractable(false);
    }
}

void MapaElegible::ActualizarTextoNum_Mapa() {
    if (txtNum_Mapa) txtNum_Mapa->setText(std::to_string(numero_de_mapaJugable));
}

int MapaElegible::Restriccion_Por_Construccion(int numero_mapa) const {
    // The upper limit is one past the last map, so that a beaten campaign leaves even the last map
    // below the progress, and therefore starred. A record of 0 becomes 1.
    return std::clamp(numero_mapa, 1, NivelDeMapaSelect::kUltimoMapa + 1);
}

void MapaElegible::Abrir_Ventana_StartGame() {
    // A map chosen by keys or a gamepad may lie outside the list's window: it comes into view.
    for (engine::GameObject* o = gameObject().parent(); o; o = o->parent())
        if (engine::ScrollView* lista = o->getComponent<engine::ScrollView>()) {
            // Only the nearest enclosing list scrolls; the search stops there.
            lista->showChild(gameObject());
            break;
        }
    if (mapaStart) mapaStart->Abrir_Ventana_StartGame(escena, nivel_de_Mapa, numero_de_mapaJugable);
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::MapaElegible, "MapaElegible") {
    using M = gatefall::MapaElegible;
    t.field("numero_de_mapaJugable", &M::numero_de_mapaJugable).field("btnMapa", &M::btnMapa);
    t.field("imgCandado", &M::imgCandado).field("imgEstrella", &M::imgEstrella).field("txtNum_Mapa", &M::txtNum_Mapa);
    t.field("escena", &M::escena).field("nivel_de_Mapa", &M::nivel_de_Mapa).field("mapaStart", &M::mapaStart);
    t.op("ActualizarTextoNum_Mapa", &M::ActualizarTextoNum_Mapa);
    t.op("Abrir_Ventana_StartGame", &M::Abrir_Ventana_StartGame);
}
