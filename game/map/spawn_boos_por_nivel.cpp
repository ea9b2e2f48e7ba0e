/*
 * Runs a boss fight from the player's entry until no enemy is left alive. onTriggerEnter() reads
 * the selected level, has the controller handle the gates, brings out that level's boss and starts
 * a polling routine. ContadorDeEnemys() then waits for the count of living enemies to reach zero,
 * reveals the reward and switches this object off.
 */
#include "game/map/spawn_boos_por_nivel.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/world.hpp"
#include "game/events/narration.hpp"
#include "game/map/controlador_game.hpp"
#include "game/map/enemigos_del_nivel.hpp"
#include "game/map/nivel_de_mapa_select.hpp"
#include "game/sound/controlador_sonido.hpp"

namespace gatefall {

namespace {
constexpr float kSondeo = 1.0f;  // the end of the fight is looked for once a second
}  // namespace

void SpawnBoosPorNivel::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& entra = other.gameObject();
    if (!entra.compareTag("Player")) return;
    const engine::Ref<engine::GameObject> jugador(&entra);

    // A level scene started without the menu's selection plays map 1, level 1.
    NivelDeMapaSelect* seleccion = NivelDeMapaSelect::Instance.get();
    const int nivel = seleccion ? seleccion->NivelSeleccionado() : 1;
    const int mapa = seleccion ? seleccion->MapaSeleccionado() : 1;
    engine::log::info(std::to_string(nivel) + " : " + std::to_string(mapa));

    // The controller, the sound player and the reward are each optional; a scene lacking one still
    // plays the fight through.
    if (ControladorGame* g = ControladorGame::Instance.get()) g->PuertasEnElBloque(transform().position());
    Raise(world(), events::Fight{gameObject().name(), events::Fight::Stage::BossStarts});
    // Levels count from 1 and the list from 0, so level 3 takes entry 2. Level 0 or one past the
    // end of the list goes to the error branch instead of reading outside it.
    if (nivel >= 1 && nivel <= static_cast<int>(indiceBossNivel.size())) {
        SpawnBoos(indiceBossNivel[static_cast<std::size_t>(nivel - 1)], jugador);
    } else {
        // The fight still runs and ends with the level's other enemies, so nothing is stuck.
        engine::log::error(gameObject().path() + " has no boss for level " + std::to_string(nivel) + " (it names " +
                           std::to_string(indiceBossNivel.size()) + ")");
    }
    // Started after the boss is brought out, and the routine waits before its first count, so the
    // fight is not declared over at the moment it begins.
    startRoutine(ContadorDeEnemys());
    // Switched off so that entering this collider again cannot bring out a second boss and start a
    // second counter.
    if (boxColliderSpawn) boxColliderSpawn->setEnabled(false);
    if (musicaDeFondo)
        if (ControladorSonido* sonido = ControladorSonido::Instance.get()) sonido->CambiarAmbiente(musicaDeFondo);
}

void SpawnBoosPorNivel::SpawnBoos(int indiceBoos, engine::Ref<engine::GameObject> target) {
    // The boss appears at this object's position, turned by MirarHacia using the object that
    // entered.
    EnemigosDelNivel::Sacar(indiceBoos, transform().position(), EnemigosDelNivel::MirarHacia(transform(), target.get()),
                            *this);
}

engine::Routine SpawnBoosPorNivel::ContadorDeEnemys() {
    for (;;) {
        co_await engine::waitSeconds(kSondeo);
        // Counts the level's living enemies, not just the boss, so any other one still alive keeps
        // the fight going.
        if (EnemigosDelNivel::Vivos() > 0) continue;
        if (ControladorGame* g = ControladorGame::Instance.get()) g->PuertasDown();
        if (spawnRecompensa) spawnRecompensa->setActive(true);
        if (musicaDeFondo)
            if (ControladorSonido* sonido = ControladorSonido::Instance.get()) sonido->MuteAmbiente();
        Raise(world(), events::Fight{gameObject().name(), events::Fight::Stage::BossOver});
        // Has to stay last: switching an object off ends its routines, so the gates, reward, music
        // and closing event are dealt with first.
        gameObject().setActive(false);
        co_return;
    }
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::SpawnBoosPorNivel, "SpawnBoosPorNivel") {
    using S = gatefall::SpawnBoosPorNivel;
    t.field("boxColliderSpawn", &S::boxColliderSpawn).field("indiceBossNivel", &S::indiceBossNivel);
    t.field("spawnRecompensa", &S::spawnRecompensa).field("musicaDeFondo", &S::musicaDeFondo);
}
