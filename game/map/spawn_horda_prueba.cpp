/*
 * Brings a listed horde in from the enemy pool one unit at a time and raises an event when it is
 * beaten. Horda does the pacing: it asks Fuera and Vivos whether there is room, then Traer places
 * the unit facing the warrior. The pool is looked up afresh at each use, because the routine
 * sleeps between steps and keeps no hold on it.
 */
#include "game/map/spawn_horda_prueba.hpp"

#include <string>

#include "engine/scene/reflection.hpp"
#include "engine/scene/world.hpp"
#include "game/abilities/autodes_truccion.hpp"
#include "game/abilities/giro.hpp"
#include "game/abilities/instanciar_pool_enemies.hpp"
#include "game/events/narration.hpp"
#include "game/player/control_personaje.hpp"

namespace gatefall {

namespace {
constexpr float kSondeo = 1;  // seconds between two looks at the pool while waiting
}

void SpawnHordaPrueba::onEnable() { startRoutine(Horda()); }

// Being active is enough here, whatever the tag, so a unit that is dying still blocks the next of
// its kind. Vivos also asks for the tag, so that unit no longer counts against maxVivos.
int SpawnHordaPrueba::Fuera(int tipo) const {
    const InstanciarPoolEnemies* pool = InstanciarPoolEnemies::Instance.get();
    if (!pool) return 0;
    int n = 0;
    // Entries destroyed by a full pool read empty and are skipped.
    for (const engine::Ref<AutodesTruccion>& e : pool->listEnemy)
        if (e && (tipo < 0 || e->pool == tipo) && e->gameObject().activeSelf()) ++n;
    return n;
}

int SpawnHordaPrueba::Vivos() const {
    const InstanciarPoolEnemies* pool = InstanciarPoolEnemies::Instance.get();
    if (!pool) return 0;
    int n = 0;
    for (const engine::Ref<AutodesTruccion>& e : pool->listEnemy)
        if (e && e->gameObject().activeSelf() && e->gameObject().compareTag("Enemy")) ++n;
    return n;
}

engine::Routine SpawnHordaPrueba::Horda() {
    co_await engine::waitSeconds(retrasoInicial);
    for (std::size_t i = 0; i < tipos.size(); ++i) {
        const int tipo = tipos[i];
        const InstanciarPoolEnemies* pool = InstanciarPoolEnemies::Instance.get();
        // A kind the pool does not have would be the caller's error there; here it is skipped.
        if (!pool || tipo < 0 || tipo >= static_cast<int>(pool->obj.size())) continue;
        while (Fuera(tipo) > 0 || Vivos() >= maxVivos) co_await engine::waitSeconds(kSondeo);
        // The point follows the place in the list, not the number of arrivals: with two points,
        // entries 0 and 2 share the first, even if entry 1 was skipped.
        Traer(tipo, puntos.empty() ? transform().position() : puntos[i % puntos.size()]);
        // This pause is the shortest gap; the checks before the next arrival can lengthen it in
        // steps of one second.
        co_await engine::waitSeconds(intervalo);
    }
    while (Vivos() > 0) co_await engine::waitSeconds(kSondeo);
    // An empty list raises nothing, since there was no horde to beat.
    if (!tipos.empty()) Raise(world(), events::HordeBeaten{});
}

void SpawnHordaPrueba::Traer(int tipo, engine::Vec3 punto) {
    InstanciarPoolEnemies* pool = InstanciarPoolEnemies::Instance.get();
    // Checked again because Horda may have slept since its own check.
    if (!pool) return;
    // Without a warrior in the scene the unit keeps this unturned heading.
    engine::Quat mirando = engine::Quat::identity();
    if (ControlPersonaje* w = ControlPersonaje::Instance.get())
        mirando = Giro::MirarHorizontal(punto, w->transform().position(), mirando);
    pool->OnEnableObj(tipo, punto, mirando);
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::SpawnHordaPrueba, "SpawnHordaPrueba") {
    using S = gatefall::SpawnHordaPrueba;
    t.field("tipos", &S::tipos).field("puntos", &S::puntos).field("retrasoInicial", &S::retrasoInicial);
    t.field("intervalo", &S::intervalo).field("maxVivos", &S::maxVivos);
}
