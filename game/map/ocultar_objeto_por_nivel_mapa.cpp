/*
 * Checks the selected level once, on start; without a selection object nothing is hidden, inverted
 * or not.
 */
#include "game/map/ocultar_objeto_por_nivel_mapa.hpp"

#include "engine/scene/reflection.hpp"
#include "game/map/nivel_de_mapa_select.hpp"

namespace gatefall {

void OcultarObjetoPorNivelMapa::onStart() {
    NivelDeMapaSelect* seleccion = NivelDeMapaSelect::Instance.get();
    if (!seleccion) return;
    const bool esNivel = seleccion->NivelSeleccionado() == nivelAOcultar;
    // With nivelAOcultar 2, level 2 hides the object; inverted, level 2 keeps it and level 3 hides
    // it.
    if (invertir ? !esNivel : esNivel) gameObject().setActive(false);
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::OcultarObjetoPorNivelMapa, "OcultarObjetoPorNivelMapa") {
    using O = gatefall::OcultarObjetoPorNivelMapa;
    t.field("invertir", &O::invertir).field("nivelAOcultar", &O::nivelAOcultar);
}
