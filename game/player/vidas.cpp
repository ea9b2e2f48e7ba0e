#include "game/player/vidas.hpp"

#include <string>

#include "engine/ui/ui.hpp"
#include "game/interface/controlador_canvas.hpp"
#include "game/saved/guardar_y_cargar.hpp"

namespace gatefall {

void Vidas::onStart() {
    if (GuardarYCargar* save = GuardarYCargar::Instance.get()) save->RevisarJuegoNuevo();
    actualizarVidas();
}

void Vidas::actualizarVidas() {
    GuardarYCargar* datos = GuardarYCargar::Instance.get();
    if (datos) numeroDeVidas = datos->vidas;
    ControladorCanvas* canvas = ControladorCanvas::Instance.get();
    if (!canvas) return;
    if (canvas->txtNumVidas) canvas->txtNumVidas->setText(std::to_string(numeroDeVidas));
    const bool sinVidas = numeroDeVidas <= 0;
    if (canvas->btnRevivir) canvas->btnRevivir->setInteractable(!sinVidas);
    // Without lives the only way back is the advert that grants one.
    if (canvas->btnAnuncio) canvas->btnAnuncio->gameObject().setActive(sinVidas);
    // The field, not GetPocionHp (which saves): this may run before the store has set up
    // a new game, and a record written then would be taken for an old save to back up.
    if (canvas->btnPocionHP && datos) canvas->btnPocionHP->setInteractable(datos->pocionHP > 0);
}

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
