#include "game/player/spawm_proyectiles.hpp"

#include "engine/scene/reflection.hpp"
#include "game/abilities/instanciar_obj_pool.hpp"
#include "game/player/control_personaje.hpp"
#include "game/sound/controlador_sonido.hpp"

namespace gatefall {

void SpawmProyectiles::onEnable() {
    if (delaySpawn) {
        startRoutine(SpawnDelay());
        return;
    }
    // Spawning at once aims where the warrior stands now, as the delayed spawn does at its
    // start; keeping the last stored point would throw the first one at the world origin.
    if (posicionPlayer) ApuntarAlPlayer();
    SpawnObj();
}

// The aim is taken when the effect begins, so a delayed spawn lands where the warrior
// stood then, not where it stands when the projectile comes.
engine::Routine SpawmProyectiles::SpawnDelay() {
    if (posicionPlayer) ApuntarAlPlayer();
    co_await engine::waitSeconds(timeDelay);
    SpawnObj();
}

void SpawmProyectiles::ApuntarAlPlayer() {
    ControlPersonaje* p = ControlPersonaje::Instance.get();
    // With no warrior to aim at, the effect's own position is the nearest sensible point.
    posicion = p ? p->transform().position() + posicionAddPlayer : transform().position();
}

void SpawmProyectiles::SpawnObj() {
    if (!posicionPlayer) posicion = transform().position();
    if (InstanciarObjPool* pool = InstanciarObjPool::Instance.get())
        pool->OnEnableObj(tipoObj, posicion, transform().rotation());
    if (audioC) Sonar();
}

void SpawmProyectiles::Sonar() {
    if (ControladorSonido* sonido = ControladorSonido::Instance.get()) sonido->EjecutarSonidoEn(audioC, 1, 1, transform().position());
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::SpawmProyectiles, "SpawmProyectiles") {
    using S = gatefall::SpawmProyectiles;
    t.field("audioC", &S::audioC).field("tipoObj", &S::tipoObj).field("posicionPlayer", &S::posicionPlayer);
    t.field("posicionAddPlayer", &S::posicionAddPlayer).field("delaySpawn", &S::delaySpawn);
    t.field("timeDelay", &S::timeDelay);
    t.op("SpawnObj", &S::SpawnObj);
}
