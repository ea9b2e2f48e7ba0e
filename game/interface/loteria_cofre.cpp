#include "game/interface/loteria_cofre.hpp"

#include <string>

#include "engine/core/random.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/ui.hpp"
#include "game/events/number_format.hpp"
#include "game/interface/inventario.hpp"
#include "game/interface/monedas_interfaz.hpp"
#include "game/interface/slot.hpp"
#include "game/saved/guardar_y_cargar.hpp"
#include "game/sound/controlador_sonido.hpp"

namespace gatefall {

namespace {
constexpr float kDemoraCandados = 0.1f;  // the saved game of a fresh scene is read by then
constexpr float kDemoraPremio = 1.0f;    // the spiral turns this long before the prize shows
constexpr int kMapaDesbloqueo = 17;      // a locked chest opens once this map is unlocked
}  // namespace

void LoteriaCofre::onEnable() {
    // Looked at again on every showing, so a map unlocked meanwhile opens the chest.
    if (bloqueoLvl) invoke("ActualizarCandados", kDemoraCandados);
}

void LoteriaCofre::ActualizarCandados() {
    GuardarYCargar* datos = GuardarYCargar::Instance.get();
    const bool abierto = datos && datos->mapas >= kMapaDesbloqueo;
    if (btnComprar) btnComprar->setInteractable(abierto);
    if (imgCandado) imgCandado->setActive(!abierto);
    if (avisoBloqueo) avisoBloqueo->setActive(!abierto);
}

void LoteriaCofre::CobrarCofre() {
    GuardarYCargar* datos = GuardarYCargar::Instance.get();
    if (!datos) return;
    if (!(datos->monedas >= costo)) {
        if (aviso) aviso->setActive(true);
        world().event(gameObject().name() + ": not enough coins (" + NumberFormat::Pattern(datos->monedas, "0.#") +
                      " of " + NumberFormat::Pattern(costo, "0.#") + ")");
        return;
    }
    datos->monedas -= costo;
    datos->GuardarDatos();
    world().event(gameObject().name() + " bought for " + NumberFormat::Pattern(costo, "0.#") + " coins (coins " +
                  NumberFormat::Pattern(datos->monedas, "0.#") + ")");
    OpenCofre();
    // Whole coins, as every other counter shows them, and every counter of the screen
    // brought up to date: the menu's own stays in view beside the shop's.
    if (txtMonedas) txtMonedas->setText(NumberFormat::Pattern(datos->monedas, "0"));
    for (MonedasInterfaz* contador : world().findObjectsOfType<MonedasInterfaz>()) contador->ActulizarTxt();
}

void LoteriaCofre::OpenCofre() {
    if (audioC)
        if (ControladorSonido* sonido = ControladorSonido::Instance.get()) sonido->EjecutarSonido(audioC, 1, 1);
    if (espiral) espiral->setActive(true);
    const int n = static_cast<int>(objetosPosibles.size());
    const int k = engine::random().range(0, n);
    Slot* premio = slot.get();
    const Slot* plantilla = k < n ? objetosPosibles[static_cast<std::size_t>(k)].get() : nullptr;
    if (!premio || !plantilla) return;
    // Every prize starts at level 1, whatever level its template shows.
    premio->CopiarPremio(*plantilla);
    premio->UpdateSlot();
    // The grid stores it under a fresh id and shows it first; a shop without a grid still
    // keeps the prize in the saved game.
    if (inventario) inventario->AddItem(*premio);
    else if (GuardarYCargar* datos = GuardarYCargar::Instance.get()) datos->GuardanItemInventario(premio->Item());
    world().event(gameObject().name() + " prize: " + premio->nombre + " (tier " + std::to_string(premio->tier) + ")");
    startRoutine(MostrarItem());
}

engine::Routine LoteriaCofre::MostrarItem() {
    co_await engine::waitSeconds(kDemoraPremio);
    if (brillo) brillo->setActive(true);
    if (Slot* premio = slot.get()) {
        premio->gameObject().setActive(true);
        world().event(gameObject().name() + " shows " + premio->nombre);
    }
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::LoteriaCofre, "LoteriaCofre") {
    using L = gatefall::LoteriaCofre;
    t.field("costo", &L::costo).field("txtMonedas", &L::txtMonedas).field("slot", &L::slot);
    t.field("espiral", &L::espiral).field("brillo", &L::brillo).field("inventario", &L::inventario);
    t.field("objetosPosibles", &L::objetosPosibles).field("aviso", &L::aviso).field("bloqueoLvl", &L::bloqueoLvl);
    t.field("btnComprar", &L::btnComprar).field("imgCandado", &L::imgCandado);
    t.field("avisoBloqueo", &L::avisoBloqueo).field("audioC", &L::audioC);
    t.op("CobrarCofre", &L::CobrarCofre).op("OpenCofre", &L::OpenCofre);
    t.op("ActualizarCandados", &L::ActualizarCandados);
}
