/*
 * Pays out a rewarded advert on one screen and stages the prize. Enabling the screen sets the
 * advert button from the loaded flag of Rewarded, and a press is handed on to that same object.
 * When the reward is earned, Rewarded calls back through Instance into Ganar100Oro, which adds a
 * life to the saved data or draws an item, stores it and starts a short delayed reveal. Disabling
 * the screen undoes the reveal.
 */
#include "game/ads/agregar_recompenza_interstitial.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/ui.hpp"
#include "game/ads/rewarded.hpp"
#include "game/events/narration.hpp"
#include "game/interface/inventario.hpp"
#include "game/interface/slot.hpp"
#include "game/player/control_personaje.hpp"
#include "game/player/vidas.hpp"
#include "game/saved/guardar_y_cargar.hpp"
#include "game/sound/controlador_sonido.hpp"

namespace gatefall {

namespace {
constexpr int kUltimoMapaDeLista1 = 16;
constexpr float kDemoraRevelar = 0.25f;
}  // namespace

engine::Single<AgregarRecompenzaInterstitial> AgregarRecompenzaInterstitial::Instance;

void AgregarRecompenzaInterstitial::onEnable() { comprobar_si_hay_Anuncio(); }

// Closing the window puts the last prize away, so the next opening starts bare rather
// than showing an old prize as if it had just been won.
void AgregarRecompenzaInterstitial::onDisable() {
    if (engine::GameObject* e = espiral.get()) e->setActive(false);
    if (engine::GameObject* b = brillo.get()) b->setActive(false);
    // The slot is emptied and refreshed before it is hidden, so it holds no trace of the prize
    // when it is next activated.
    if (Slot* muestra = slot.get()) {
        muestra->icon = -1;
        muestra->nombre.clear();
        muestra->UpdateSlot();
        muestra->gameObject().setActive(false);
    }
}

// The first object to start keeps the role, and a later copy destroys its whole game object.
// Instance is set here and not on enabling, so rewards can reach this object only once it has
// started.
void AgregarRecompenzaInterstitial::onStart() {
    if (Instance && Instance.get() != this) {
        world().destroy(gameObject());
        return;
    }
    Instance = this;
}

void AgregarRecompenzaInterstitial::comprobar_si_hay_Anuncio() {
    // Taken once per opening: an advert that loads while the screen is up does not wake
    // the button until the screen is opened again.
    const Rewarded* r = Rewarded::Instance.get();
    // A missing Rewarded object counts as no advert, which leaves the button disabled and the
    // alert hidden.
    const bool hay = r && r->adCargado;
    if (engine::Button* b = btn_Anuncio.get()) b->setInteractable(hay);
    if (engine::GameObject* alerta = imgAlert.get()) alerta->setActive(hay);
}

void AgregarRecompenzaInterstitial::MostrarAnuncioRewarded() {
    if (Rewarded* r = Rewarded::Instance.get()) r->ShowRewardedAd();
}

Slot* AgregarRecompenzaInterstitial::NivelDeObjetoPorAvanceMapa() {
    // Without saved data the progress counts as map 1, so the first list is used. Map 16 still
    // draws from the first list and map 17 from the second.
    const GuardarYCargar* datos = GuardarYCargar::Instance.get();
    const int mapas = datos ? datos->Mapas() : 1;
    std::vector<engine::Ref<Slot>>& lista = mapas <= kUltimoMapaDeLista1 ? objetosPosibleslvl1 : objetosPosibleslvl2;
    if (lista.empty()) return nullptr;
    return lista[static_cast<std::size_t>(engine::random().range(0, static_cast<int>(lista.size())))].get();
}

// Despite the name no gold is paid: ganarVidaEnLugarDeOro chooses between one life and one item.
void AgregarRecompenzaInterstitial::Ganar100Oro() {
    GuardarYCargar* datos = GuardarYCargar::Instance.get();
    if (ganarVidaEnLugarDeOro) {
        // A life exists only as a number in the saved data, so without that data there is nothing
        // to add it to. The item path below can do without it when there is a grid.
        if (!datos) return;
        datos->vidas += 1;
        // The new count is saved before it is announced and before the player's display is
        // refreshed, so both follow a total already passed to the save.
        datos->GuardarDatos();
        Raise(world(), events::AdvertLife{datos->vidas});
        if (ControlPersonaje* pj = ControlPersonaje::Instance.get())
            if (Vidas* v = pj->vidas.get()) v->actualizarVidas();
        return;
    }
    if (audioC)
        if (ControladorSonido* sonido = ControladorSonido::Instance.get()) sonido->EjecutarSonido(audioC, 1, 1);
    if (engine::GameObject* e = espiral.get()) e->setActive(true);
    const Slot* premio = NivelDeObjetoPorAvanceMapa();
    Slot* muestra = slot.get();
    if (!premio || !muestra) {
        engine::log::warning("an advert reward found no prize to pay: its prize list or prize slot is missing");
        return;
    }
    // The template is copied into the display slot, and it is this copy that goes to the
    // inventory, so the designer's prize list stays as it is and can be drawn from again.
    muestra->CopiarPremio(*premio);
    muestra->UpdateSlot();
    if (Inventario* grid = inventario.get()) grid->AddItem(*muestra);
    else if (datos) datos->GuardanItemInventario(muestra->Item());  // no grid to show it, but the prize is kept
    Raise(world(), events::AdvertPrize{muestra->nombre});
    // The item has already been handed over by now; the routine only delays showing it by a
    // quarter of a second.
    startRoutine(MostrarItem());
}

engine::Routine AgregarRecompenzaInterstitial::MostrarItem() {
    co_await engine::waitSeconds(kDemoraRevelar);
    if (engine::GameObject* b = brillo.get()) b->setActive(true);
    if (Slot* s = slot.get()) s->gameObject().setActive(true);
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::AgregarRecompenzaInterstitial, "AgregarRecompenzaInterstitial") {
    using A = gatefall::AgregarRecompenzaInterstitial;
    t.field("btn_Anuncio", &A::btn_Anuncio).field("imgAlert", &A::imgAlert);
    t.field("ganarVidaEnLugarDeOro", &A::ganarVidaEnLugarDeOro).field("audioC", &A::audioC);
    t.field("espiral", &A::espiral).field("brillo", &A::brillo).field("inventario", &A::inventario);
    t.field("objetosPosibleslvl1", &A::objetosPosibleslvl1).field("objetosPosibleslvl2", &A::objetosPosibleslvl2);
    t.field("slot", &A::slot);
    t.op("comprobar_si_hay_Anuncio", &A::comprobar_si_hay_Anuncio)
        .op("MostrarAnuncioRewarded", &A::MostrarAnuncioRewarded)
        .op("Ganar100Oro", &A::Ganar100Oro);
}
