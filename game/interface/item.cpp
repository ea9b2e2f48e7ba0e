#include "game/interface/item.hpp"

#include <string>

#include "engine/physics/physics.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/ui.hpp"
#include "game/events/narration.hpp"
#include "game/events/number_format.hpp"
#include "game/interface/consumibles_interfaz.hpp"
#include "game/interface/controlador_canvas.hpp"
#include "game/interface/inventario.hpp"
#include "game/interface/monedas_interfaz.hpp"
#include "game/interface/slot.hpp"
#include "game/map/nivel_de_mapa_select.hpp"
#include "game/player/control_personaje.hpp"
#include "game/player/vidas.hpp"
#include "game/saved/guardar_y_cargar.hpp"
#include "game/sound/controlador_sonido.hpp"

namespace gatefall {

namespace {

void Sonar(const std::shared_ptr<const engine::AudioClip>& clip) {
    if (!clip) return;
    if (ControladorSonido* sonido = ControladorSonido::Instance.get()) sonido->EjecutarSonido(clip, 1, 1);
}

}  // namespace

void Item::onStart() { Sonar(audioC); }

void Item::onTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    AlAlcance(true);
}

void Item::onTriggerExit(engine::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    AlAlcance(false);
}

// Every pickup's button takes the same place on the screen, so one out of reach is also
// hidden: a touch there finds the button of the pickup the warrior stands by.
void Item::AlAlcance(bool cerca) {
    engine::Button* boton = btn.get();
    if (!boton) return;
    boton->setInteractable(cerca);
    if (&boton->gameObject() != &gameObject()) boton->gameObject().setActive(cerca);
}

float Item::CalcularCantidadDeMonedas() const {
    // A level scene played without the menu's selection is map 1, level 1.
    const NivelDeMapaSelect* seleccion = NivelDeMapaSelect::Instance.get();
    const int mapa = seleccion ? seleccion->MapaSeleccionado() : 1;
    const int nivel = seleccion ? seleccion->NivelSeleccionado() : 1;
    return static_cast<float>(mapa * nivel);
}

void Item::InteraccionConelItem() {
    Sonar(audioC2);
    GuardarYCargar* datos = GuardarYCargar::Instance.get();
    ControladorCanvas* canvas = ControladorCanvas::Instance.get();
    if (Slot* prenda = slotInfo.get()) {
        // Kept at the catalog's own level, tier and stats, under a fresh id. A screen with no
        // in-level grid still keeps the item: it goes straight into the saved game.
        if (canvas && canvas->inventarioGame) canvas->inventarioGame->AddItem(*prenda);
        else if (datos) datos->GuardanItemInventario(prenda->Item());
        Raise(world(), events::Pickup{events::Pickup::Kind::Item, prenda->nombre, prenda->lvl});
    } else if (pocion) {
        if (datos) {
            datos->GuardarPocion();
            Raise(world(), events::Pickup{events::Pickup::Kind::Potion, {}, 0, datos->pocionHP});
        }
        if (canvas && canvas->pociones) canvas->pociones->ActulizarTxtPosion();
        if (canvas && canvas->btnPocionHP) canvas->btnPocionHP->setInteractable(true);
    } else if (vida) {
        if (datos) {
            datos->GuardarVida();
            Raise(world(), events::Pickup{events::Pickup::Kind::Life, {}, 0, datos->vidas});
        }
        ControlPersonaje* warrior = ControlPersonaje::Instance.get();
        if (warrior && warrior->vidas) warrior->vidas->actualizarVidas();
        if (canvas && canvas->pociones) canvas->pociones->ActulizarTxtVida();
    } else if (oro) {
        const float monedas = CalcularCantidadDeMonedas();
        if (datos) {
            datos->addMonedas(monedas);
            Raise(world(), events::Pickup{events::Pickup::Kind::Coins, {}, 0, 0, monedas, datos->monedas});
        }
        if (canvas && canvas->uiMonedas) canvas->uiMonedas->ActulizarTxt();
    }
    gameObject().setActive(false);
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::Item, "Item") {
    using I = gatefall::Item;
    t.field("slotInfo", &I::slotInfo).field("pocion", &I::pocion).field("vida", &I::vida).field("oro", &I::oro);
    t.field("audioC", &I::audioC).field("audioC2", &I::audioC2).field("btn", &I::btn);
    t.op("InteraccionConelItem", &I::InteraccionConelItem);
}
