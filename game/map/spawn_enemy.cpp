/*
 * Sends waves of copied enemy templates and follows them through its own list, so enemies from
 * elsewhere in the level do not affect it. Walking in, or spawnAuto, sends the first wave at once.
 * OleadasEnemy then sends the rest, and after a walk-in ContadorDeEnemys runs beside it and waits
 * for the end. Both routines read contOleadas and count through Vivos. A wave is spawned before
 * contOleadas goes up, and NarrarOleada follows, so the first wave is reported as 1.
 */
#include "game/map/spawn_enemy.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/world.hpp"
#include "game/events/narration.hpp"
#include "game/map/enemigos_del_nivel.hpp"
#include "game/sound/controlador_sonido.hpp"

namespace gatefall {

namespace {
constexpr float kSondeo = 1.0f;  // the routines look at the spawner's enemies once a second
}  // namespace

void SpawnEnemy::onCreate() { player = world().findWithTag("Player"); }

void SpawnEnemy::onEnable() {
    if (!spawnAuto) return;
    // Started on its own, the spawner sends its waves but never watches for their end.
    contOleadas = 0;
    oleadasFinish = false;
    spawnArea(player);
    ++contOleadas;
    NarrarOleada();
    startRoutine(OleadasEnemy(player));
    if (boxCollider) boxCollider->setEnabled(false);
}

void SpawnEnemy::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& entra = other.gameObject();
    if (!entra.compareTag("Player")) return;
    const engine::Ref<engine::GameObject> jugador(&entra);
    Raise(world(), events::Fight{gameObject().name(), events::Fight::Stage::Starts});
    spawnArea(jugador);
    ++contOleadas;
    NarrarOleada();
    startRoutine(OleadasEnemy(jugador));
    startRoutine(ContadorDeEnemys());
    // The volume is switched off so that walking in again does not start a second pair of
    // routines.
    if (boxCollider) boxCollider->setEnabled(false);
    if (audioFondo)
        if (ControladorSonido* sonido = ControladorSonido::Instance.get()) sonido->CambiarAmbiente(audioFondo);
}

void SpawnEnemy::spawnArea(engine::Ref<engine::GameObject> target) {
    const engine::Vec3 centro = transform().position();
    // The scale serves as half the size of the area: with centre x 10 and scale x 4, enemies land
    // between 6 and 14.
    const engine::Vec3 mitad = transform().localScale();
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        if (i >= numeroDeEnemies.size()) {
            engine::log::error(gameObject().path() + " has no count for enemy template " + std::to_string(i) +
                               "; none of it comes");
            continue;
        }
        const engine::GameObject* plantilla = enemies[i].get();
        if (!plantilla) {
            engine::log::error(gameObject().path() + " has no enemy template " + std::to_string(i));
            continue;
        }
        for (int k = 0; k < numeroDeEnemies[i]; ++k) {
            const float x = engine::random().range(centro.x - mitad.x, centro.x + mitad.x);
            const float z = engine::random().range(centro.z - mitad.z, centro.z + mitad.z);
            // The heading is worked out from the spawner's transform, not from the random point.
            const engine::Quat rotacion = EnemigosDelNivel::MirarHacia(transform(), target.get());
            listDatosUnidades.emplace_back(&world().instantiate(*plantilla, engine::Vec3{x, centro.y, z}, rotacion));
        }
    }
}

int SpawnEnemy::Vivos() const {
    int vivos = 0;
    // Empty references and units without the tag are passed over, so old entries can stay in the
    // list without spoiling the count.
    for (const auto& enemigo : listDatosUnidades)
        if (enemigo && enemigo->compareTag("Enemy")) ++vivos;
    return vivos;
}

engine::Routine SpawnEnemy::OleadasEnemy(engine::Ref<engine::GameObject> jugador) {
    // The first wave was counted before this routine began: with numOleadas 3 it sends two more,
    // with 1 it ends at once.
    while (contOleadas < numOleadas) {
        co_await engine::waitSeconds(kSondeo);
        if (Vivos() <= numEnemyesNextOleada) {
            spawnArea(jugador);
            ++contOleadas;
            NarrarOleada();
        }
    }
}

engine::Routine SpawnEnemy::ContadorDeEnemys() {
    while (!oleadasFinish) {
        co_await engine::waitSeconds(kSondeo);
        // No enemies left is not enough, since that also happens between waves; the last wave must
        // have been sent too.
        if (Vivos() <= 0 && contOleadas == numOleadas) {
            oleadasFinish = true;
            Raise(world(), events::Fight{gameObject().name(), events::Fight::Stage::Finished});
            if (audioFondo)
                if (ControladorSonido* sonido = ControladorSonido::Instance.get()) sonido->MuteAmbiente();
            gameObject().setActive(false);
            co_return;
        }
    }
}

void SpawnEnemy::NarrarOleada() {
    Raise(world(), events::Wave{gameObject().name(), contOleadas, numOleadas});
}

}  // namespace gatefall

// Only the settings are registered; the wave count, the finished flag and the enemy list are
// run-time state.
GF_REGISTER_COMPONENT(gatefall::SpawnEnemy, "SpawnEnemy") {
    using S = gatefall::SpawnEnemy;
    t.field("spawnAuto", &S::spawnAuto).field("numeroDeEnemies", &S::numeroDeEnemies).field("enemies", &S::enemies);
    t.field("numOleadas", &S::numOleadas).field("numEnemyesNextOleada", &S::numEnemyesNextOleada);
    t.field("boxCollider", &S::boxCollider).field("audioFondo", &S::audioFondo);
}
