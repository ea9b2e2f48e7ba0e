/*
 * Keeps one selection object alive across scene loads and turns a beaten boss into an unlocked
 * map. onCreate() settles which copy survives before it subscribes to enemy deaths, and the
 * handler reads the chosen map at the moment the boss dies.
 */
#include "game/map/nivel_de_mapa_select.hpp"

#include "engine/scene/reflection.hpp"
#include "engine/scene/world.hpp"
#include "game/events/narration.hpp"
#include "game/saved/guardar_y_cargar.hpp"

namespace gatefall {

engine::Single<NivelDeMapaSelect> NivelDeMapaSelect::Instance;

void NivelDeMapaSelect::onCreate() {
    // A later copy leaves before subscribing, so one boss death is not handled twice.
    if (Instance && Instance.get() != this) {
        world().destroy(gameObject());
        return;
    }
    Instance = this;
    world().dontDestroyOnLoad(gameObject());
    jefeVencido_ = Listen<events::EnemyDies>(world(), [this](const events::EnemyDies& e) {
        GuardarYCargar* save = GuardarYCargar::Instance.get();
        if (!e.boss || !save || Instance.get() != this) return;
        // Beating the boss of map 5 asks for map 6; the event is raised only if the saved value
        // changed, so replaying an old map announces nothing.
        const int antes = save->mapas;
        save->MapaDesbloqueado(mapaSeleccionado_ + 1);
        if (save->mapas != antes) Raise(world(), events::MapUnlocked{save->mapas});
    });
}

void NivelDeMapaSelect::onStart() {
    // Only the surviving object ever starts, so this happens once per run.
    mapaSeleccionado_ = 1;
    nivelSeleccionado_ = 1;
    scenaSeleccionada_ = 0;
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::NivelDeMapaSelect, "NivelDeMapaSelect") {
    using N = gatefall::NivelDeMapaSelect;
    // Each name is both a getter and a setter, and the cast picks the setter.
    t.op("MapaSeleccionado", static_cast<void (N::*)(int)>(&N::MapaSeleccionado));
    t.op("NivelSeleccionado", static_cast<void (N::*)(int)>(&N::NivelSeleccionado));
    t.op("ScenaSeleccionada", static_cast<void (N::*)(int)>(&N::ScenaSeleccionada));
}
