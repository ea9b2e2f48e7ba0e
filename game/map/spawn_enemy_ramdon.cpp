/*
 * Runs a block's fight as waves drawn from the enemy pool, with sizes and odds taken from a level
 * table. Walking in picks one of three openings (sub-boss, boss or ordinary), after which
 * ContadorDeEnemys waits for the end and Limpiar closes the fight. OleadasEnemy adds the later
 * waves, except in a boss block, which has just one. Both routines poll the number of enemies
 * alive in the whole level, not only this block's. They share contOleadas, which goes up after
 * each wave is requested, and fijosEnCamino_, which covers fixed enemies not yet placed.
 */
#include "game/map/spawn_enemy_ramdon.hpp"

#include <iterator>
#include <limits>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/world.hpp"
#include "game/events/narration.hpp"
#include "game/map/controlador_game.hpp"
#include "game/map/enemigos_del_nivel.hpp"
#include "game/map/nivel_de_mapa_select.hpp"
#include "game/map/trampas_bloque.hpp"
#include "game/sound/controlador_sonido.hpp"

namespace gatefall {

namespace {

constexpr int kNivelSubBoos = 10;       // from this level on every block brings its sub-boss
constexpr float kPausaFijo = 0.01f;     // a fixed enemy arrives this long after its wave is due
constexpr float kSondeo = 1.0f;         // the routines look at the level once a second

// One row of the level table: the levels up to `hasta`, the waves they bring and the
// weights of enemy kinds 0 to 3.
struct FilaNivel {
    // The bound is inclusive: a level equal to it belongs to this row.
    float hasta;
    int numEnemys;
    int numOleadas;
    int numEnemyesNextOleada;
    float pesos[4];
};

// Rows must stay in rising order of level, because the first match wins; the infinite bound
// catches level 10 and beyond. The weights of a row add up to 1, as TipoEnemyRamdom compares them
// with a draw that is not scaled to their total.
constexpr FilaNivel kNiveles[] = {
    {1, 3, 2, 1, {1, 0, 0, 0}},
    {2, 4, 2, 1, {0.9f, 0.1f, 0, 0}},
    {3, 4, 3, 3, {0.6f, 0.4f, 0, 0}},
    {4, 4, 4, 3, {0.25f, 0.7f, 0, 0.05f}},
    {5, 5, 4, 3, {0.2f, 0.65f, 0.05f, 0.1f}},
    {6, 6, 4, 3, {0.15f, 0.6f, 0.1f, 0.15f}},
    {7, 5, 5, 3, {0.1f, 0.3f, 0.45f, 0.15f}},
    {8, 5, 6, 3, {0.1f, 0.25f, 0.45f, 0.2f}},
    {9, 5, 6, 3, {0.1f, 0.2f, 0.45f, 0.25f}},
    {std::numeric_limits<float>::infinity(), 2, 6, 1, {0, 0.5f, 0, 0.5f}},
};

int NivelSeleccionado() {
    // A level scene started on its own, without the selection of the menu, plays level 1.
    NivelDeMapaSelect* seleccion = NivelDeMapaSelect::Instance.get();
    return seleccion ? seleccion->NivelSeleccionado() : 1;
}

}  // namespace

void SpawnEnemyRamdon::onCreate() { player = world().findWithTag("Player"); }

void SpawnEnemyRamdon::onEnable() {
    // The length set here decides how many weights SpawnNivel fills in, so this has to run before
    // the trigger can fire.
    porcentajeDeSpawn.assign(enemyIndice.size(), 0.0f);
    fijosEnCamino_ = 0;
    if (!spawnAuto) return;
    // A block that starts on its own plays the designer's wave sizes, with no table, traps,
    // gates, music or end.
    contOleadas = 0;
    oleadasFinish = false;
    spawnArea(player);
    ++contOleadas;
    NarrarOleada();
    startRoutine(OleadasEnemy(player));
    if (boxCollider) boxCollider->setEnabled(false);
}

void SpawnEnemyRamdon::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& entra = other.gameObject();
    if (!entra.compareTag("Player")) return;
    const engine::Ref<engine::GameObject> jugador(&entra);

    if (trampasBloque) trampasBloque->ActivarTrampas();
    if (ControladorGame* g = ControladorGame::Instance.get()) g->PuertasEnElBloque(transform().position());
    Raise(world(), events::Fight{gameObject().name(), events::Fight::Stage::Starts});

    if (spawnSubBoos) {
        // The sub-boss block takes the row for level 10 whatever level is selected: 2 enemies a
        // wave, 6 waves, and a new one when at most 1 enemy is left.
        SpawnNivel(kNivelSubBoos);
        spawnArea(jugador);
        ++contOleadas;
        NarrarOleada();
        // The sub-boss comes on top of the first wave and does not count as a wave, but it does
        // count among the living that hold back the next one.
        SpawnBoos(subBoos, jugador);
        startRoutine(OleadasEnemy(jugador));
    } else if (spawnBoos) {
        // The boss is the block's one wave; any other wave count would hold the gates up
        // for good, since no further wave ever comes here.
        if (numOleadas != 1) {
            engine::log::warning(gameObject().path() + " is a boss block with numOleadas " + std::to_string(numOleadas) +
                                 "; it fights the boss as its one wave");
            numOleadas = 1;
        }
        // Counting the boss as wave 1 of 1 lets ContadorDeEnemys finish once it is dead; no wave
        // event is raised for it.
        ++contOleadas;
        SpawnBoos(boos, jugador);
    } else {
        const int n = NivelSeleccionado();
        SpawnNivel(static_cast<float>(n));
        // From level 10 an ordinary block gets the sub-boss as well, next to its normal first
        // wave.
        if (n >= kNivelSubBoos) SpawnBoos(subBoos, jugador);
        spawnArea(jugador);
        ++contOleadas;
        NarrarOleada();
        startRoutine(OleadasEnemy(jugador));
    }

    startRoutine(ContadorDeEnemys());
    if (boxCollider) boxCollider->setEnabled(false);
    if (audioFondo)
        if (ControladorSonido* sonido = ControladorSonido::Instance.get()) sonido->CambiarAmbiente(audioFondo);
}

// This overwrites the designer's wave settings. Level 4, for example, passes over the first three
// rows and stops at the fourth: 4 enemies a wave, 4 waves, and the next one when 3 or fewer are
// left.
void SpawnEnemyRamdon::SpawnNivel(float nivel) {
    const FilaNivel* fila = &kNiveles[std::size(kNiveles) - 1];
    for (const FilaNivel& f : kNiveles)
        if (nivel <= f.hasta) {
            fila = &f;
            break;
        }
    numEnemys = fila->numEnemys;
    numOleadas = fila->numOleadas;
    numEnemyesNextOleada = fila->numEnemyesNextOleada;
    // Kinds past the four weights of the table get 0, so they are never drawn.
    for (std::size_t i = 0; i < porcentajeDeSpawn.size(); ++i)
        porcentajeDeSpawn[i] = i < std::size(fila->pesos) ? fila->pesos[i] : 0.0f;
}

// Walks the running sum of the weights until it reaches the draw. At level 4 the sums are 0.25,
// 0.95, 0.95 and 1: a draw of 0.6 gives kind 1, and 0.97 gives kind 3.
int SpawnEnemyRamdon::TipoEnemyRamdom() {
    const float r = engine::random().value();
    float suma = 0;
    for (std::size_t i = 0; i < porcentajeDeSpawn.size(); ++i) {
        suma += porcentajeDeSpawn[i];
        // The test for zero matters when the draw is exactly 0: at level 10 kind 0 has no weight,
        // yet 0 <= 0 would pick it.
        if (porcentajeDeSpawn[i] != 0 && r <= suma) return static_cast<int>(i);
    }
    engine::log::info(" sin elegir Enemy");
    // Kind 0 is the fallback when no weight reaches the draw, as when all the weights are still
    // zero because SpawnNivel has not run.
    return 0;
}

void SpawnEnemyRamdon::spawnArea(engine::Ref<engine::GameObject> target) {
    if (spawnFijo) {
        // Counted before the routine starts, so the block cannot look cleared during the delay. A
        // fixed wave is one enemy, whatever numEnemys says, and it ignores the target.
        ++fijosEnCamino_;
        startRoutine(spawnDelay());
        return;
    }
    const engine::Vec3 centro = transform().position();
    const engine::Vec3 mitad = transform().localScale();
    for (int i = 0; i < numEnemys; ++i) {
        const float x = engine::random().range(centro.x - mitad.x, centro.x + mitad.x);
        const float z = engine::random().range(centro.z - mitad.z, centro.z + mitad.z);
        const engine::Quat rotacion = EnemigosDelNivel::MirarHacia(transform(), target.get());
        const int tipo = TipoEnemyRamdom();
        EnemigosDelNivel::Sacar(tipo, {x, centro.y, z}, rotacion, *this);
    }
}

void SpawnEnemyRamdon::SpawnBoos(int indiceBoos, engine::Ref<engine::GameObject> target) {
    EnemigosDelNivel::Sacar(indiceBoos, transform().position(), EnemigosDelNivel::MirarHacia(transform(), target.get()),
                            *this);
}

engine::Routine SpawnEnemyRamdon::spawnDelay() {
    co_await engine::waitSeconds(kPausaFijo);
    // There is no wait between this and the placement, so ContadorDeEnemys cannot run in the gap
    // and find neither a pending enemy nor a living one.
    --fijosEnCamino_;
    EnemigosDelNivel::Sacar(enemyIndiceFijo, transform().position(), transform().rotation(), *this);
}

engine::Routine SpawnEnemyRamdon::OleadasEnemy(engine::Ref<engine::GameObject> jugador) {
    while (contOleadas < numOleadas) {
        co_await engine::waitSeconds(kSondeo);
        // Enemies left over from other blocks count here too and can hold back this wave. With a
        // limit of 3 and 4 alive, a single death brings the next one.
        if (EnemigosDelNivel::Vivos() <= numEnemyesNextOleada) {
            spawnArea(jugador);
            ++contOleadas;
            NarrarOleada();
        }
    }
}

engine::Routine SpawnEnemyRamdon::ContadorDeEnemys() {
    while (!oleadasFinish) {
        co_await engine::waitSeconds(kSondeo);
        // All three must hold: nobody alive in the level, the last wave sent, and no fixed enemy
        // still waiting out its delay.
        if (EnemigosDelNivel::Vivos() <= 0 && contOleadas == numOleadas && fijosEnCamino_ == 0) {
            Limpiar();
            co_return;
        }
    }
}

void SpawnEnemyRamdon::Limpiar() {
    if (ControladorGame* g = ControladorGame::Instance.get()) g->PuertasDown();
    if (spawnObjRamdon) spawnObjRamdon->setActive(true);
    if (audioFondo)
        if (ControladorSonido* sonido = ControladorSonido::Instance.get()) sonido->MuteAmbiente();
    oleadasFinish = true;
    Raise(world(), events::Fight{gameObject().name(), events::Fight::Stage::Cleared});
    // Switching the block off comes last, after the gates, reward, music and event have been dealt
    // with.
    gameObject().setActive(false);
}

void SpawnEnemyRamdon::NarrarOleada() {
    Raise(world(), events::Wave{gameObject().name(), contOleadas, numOleadas});
}

}  // namespace gatefall

// The weights, the wave count and the pending count are left out, as they are set at run time.
GF_REGISTER_COMPONENT(gatefall::SpawnEnemyRamdon, "SpawnEnemyRamdon") {
    using S = gatefall::SpawnEnemyRamdon;
    t.field("spawnAuto", &S::spawnAuto).field("spawnFijo", &S::spawnFijo).field("enemyIndiceFijo", &S::enemyIndiceFijo);
    t.field("numEnemys", &S::numEnemys).field("enemyIndice", &S::enemyIndice);
    t.field("spawnSubBoos", &S::spawnSubBoos).field("subBoos", &S::subBoos);
    t.field("spawnBoos", &S::spawnBoos).field("boos", &S::boos);
    t.field("numOleadas", &S::numOleadas).field("numEnemyesNextOleada", &S::numEnemyesNextOleada);
    t.field("boxCollider", &S::boxCollider).field("trampasBloque", &S::trampasBloque);
    t.field("spawnObjRamdon", &S::spawnObjRamdon).field("audioFondo", &S::audioFondo);
}
