/*
 * Switches the locale and keeps the chosen index in the saved game. CambioIdioma stores both the
 * index and `lenguajeDefault`; on a later start that flag decides whether CargaLocal is scheduled
 * to select the index again.
 */
#include "game/interface/cambiar_lenguaje.hpp"

#include "engine/core/log.hpp"
#include "engine/locale/localization.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/world.hpp"
#include "game/saved/guardar_y_cargar.hpp"

namespace gatefall {

namespace {
constexpr float kEsperaCarga = 0.1f;  // seconds into the scene before the saved choice is selected
constexpr int kIngles = 0;
constexpr int kEspanol = 1;
}  // namespace

void CambiarLenguaje::onStart() {
    GuardarYCargar* datos = GuardarYCargar::Instance.get();
    if (!datos) return;
    // Comes before the read of `lenguajeDefault`, so the test sees the data after the new-game
    // check.
    datos->RevisarJuegoNuevo();
    if (datos->lenguajeDefault) invoke("CargaLocal", kEsperaCarga);
}

void CambiarLenguaje::idiomaSelect(int indice) { world().system<engine::Localization>().selectLocale(indice); }

void CambiarLenguaje::CambioIdioma(int indice) {
    // Selected before the saved game is looked up, so the language changes even when there is none
    // to store it in.
    idiomaSelect(indice);
    GuardarYCargar* datos = GuardarYCargar::Instance.get();
    if (!datos) return;
    datos->lenguaje = indice;
    datos->lenguajeDefault = true;
    datos->GuardarDatos();
}

void CambiarLenguaje::CargaLocal() {
    // The index is read when the wait ends, so a language picked during it is selected again, not
    // overwritten.
    if (GuardarYCargar* datos = GuardarYCargar::Instance.get()) idiomaSelect(datos->lenguaje);
}

void CambiarLenguaje::GetIdioma() {
    const int seleccionado = world().system<engine::Localization>().selectedIndex();
    if (seleccionado == kIngles) engine::log::info("Ingles");
    else if (seleccionado == kEspanol) engine::log::info("Español");
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::CambiarLenguaje, "CambiarLenguaje") {
    using C = gatefall::CambiarLenguaje;
    t.op("idiomaSelect", &C::idiomaSelect).op("CambioIdioma", &C::CambioIdioma);
    t.op("CargaLocal", &C::CargaLocal).op("GetIdioma", &C::GetIdioma);
}
