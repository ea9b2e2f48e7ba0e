/*
 * Writes the map number and the level into two texts once, at start, from the choice kept in
 * NivelDeMapaSelect. If that holder is absent both texts stay as the scene set them, and each text
 * is optional on its own.
 */
#include "game/interface/numerode_mapa_nivel.hpp"

#include <string>

#include "engine/scene/reflection.hpp"
#include "engine/ui/ui.hpp"
#include "game/map/nivel_de_mapa_select.hpp"

namespace gatefall {

void Numerode_Mapa_Nivel::onStart() {
    NivelDeMapaSelect* seleccion = NivelDeMapaSelect::Instance.get();
    if (!seleccion) return;
    if (mapa_Text) mapa_Text->setText(std::to_string(seleccion->MapaSeleccionado()));
    if (nivel_Text) nivel_Text->setText(std::to_string(seleccion->NivelSeleccionado()));
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::Numerode_Mapa_Nivel, "Numerode_Mapa_Nivel") {
    using N = gatefall::Numerode_Mapa_Nivel;
    t.field("mapa_Text", &N::mapa_Text).field("nivel_Text", &N::nivel_Text);
}
