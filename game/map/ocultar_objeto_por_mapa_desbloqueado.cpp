/*
 * Compares the saved map count with a bound once, on start, and leaves the object as it is when
 * there is no save object.
 */
#include "game/map/ocultar_objeto_por_mapa_desbloqueado.hpp"

#include "engine/scene/reflection.hpp"
#include "game/saved/guardar_y_cargar.hpp"

namespace gatefall {

void OcultarObjetoPorMapaDesbloqueado::onStart() {
    GuardarYCargar* datos = GuardarYCargar::Instance.get();
    if (!datos) return;
    datos->RevisarJuegoNuevo();
    const int mapas = datos->mapas;
    // With nivelAOcultar 3, a count of 3 hides the object in both modes; 4 hides it only when not
    // inverted.
    const bool ocultar = invertir ? mapas <= nivelAOcultar : mapas >= nivelAOcultar;
    if (ocultar) gameObject().setActive(false);
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::OcultarObjetoPorMapaDesbloqueado, "OcultarObjetoPorMapaDesbloqueado") {
    using O = gatefall::OcultarObjetoPorMapaDesbloqueado;
    t.field("invertir", &O::invertir).field("nivelAOcultar", &O::nivelAOcultar);
}
