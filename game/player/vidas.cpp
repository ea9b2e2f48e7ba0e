/*
 * Copies the life count from the saved game and announces it for display, at the start and after
 * each change.
 */
#include "game/player/vidas.hpp"

#include <string>

#include "engine/scene/world.hpp"
#include "game/events/narration.hpp"
#include "game/saved/guardar_y_cargar.hpp"

namespace gatefall {

void Vidas::onStart() {
    if (GuardarYCargar* save = GuardarYCargar::Instance.get()) save->RevisarJuegoNuevo();
    // Comes after the new-game check, so the count shown is the one that check leaves.
    actualizarVidas();
}

void Vidas::actualizarVidas() {
    GuardarYCargar* datos = GuardarYCargar::Instance.get();
    if (datos) numeroDeVidas = datos->vidas;
    Tell(world(), events::LivesShown{numeroDeVidas});
}

// The argument is ignored: UsarVida acts on the saved count, which is then read back.
void Vidas::sumarVidas(int /*vida*/) {
    if (GuardarYCargar* datos = GuardarYCargar::Instance.get()) datos->UsarVida();
    actualizarVidas();
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::Vidas, "Vidas") {
    using V = gatefall::Vidas;
    t.field("numeroDeVidas", &V::numeroDeVidas);
    t.op("actualizarVidas", &V::actualizarVidas).op("sumarVidas", &V::sumarVidas);
}
