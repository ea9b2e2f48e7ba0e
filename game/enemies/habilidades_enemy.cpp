/*
 * Carries one ability from choice to strike. logicaAbilidad settles the index, raises the marker
 * and starts two independent routines: one switches on the effect object after its cooldownPS, the
 * other sets the animation trigger after its cooldownCarga and then starts atackFinish on the
 * controller. Either delay may be the longer, so effect and animation can come in either order.
 */
#include "game/enemies/habilidades_enemy.hpp"

#include "engine/animation/animator.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/scene/world.hpp"
#include "game/abilities/jugabilidad_por_vida.hpp"
#include "game/enemies/logica_enemigo.hpp"
#include "game/events/narration.hpp"

namespace gatefall {

namespace {
// Kind 1 of the level controller's camera shake: the explosion-shaped one.
constexpr int kTemblorExplosion = 1;

// An entry of a designer table, or `otro` when the table is too short for it: a missing
// delay is none, a missing trigger or object is skipped.
template <class T>
T Entrada(const std::vector<T>& tabla, int i, T otro) {
    // The comparison is made on signed numbers, so a negative index also yields otro. In a table
    // of three, index 2 is the last entry and index 3 gives otro.
    return i >= 0 && i < static_cast<int>(tabla.size()) ? tabla[static_cast<std::size_t>(i)] : otro;
}
}  // namespace

void HabilidadesEnemy::onStart() {
    // habilidadPs sets the number of abilities, and the other tables are measured against it.
    const std::size_t n = habilidadPs.size();
    if (cooldownCarga.size() < n || cooldownPS.size() < n || nameTrigger.size() < n || decalPs.size() < n)
        engine::log::error("HabilidadesEnemy on " + gameObject().path() + ": " + std::to_string(n) +
                           " abilities but cooldownCarga, cooldownPS, nameTrigger or decalPs is shorter; "
                           "missing delays count as 0 and missing triggers and markers are skipped");
}

const std::string& HabilidadesEnemy::NombreJefe() const {
    return jefe ? jefe->gameObject().name() : gameObject().name();
}

// Index 2 with the trigger "Golpe" reads "ability 2 (Golpe)"; with an empty or missing trigger it
// reads "ability 2".
std::string HabilidadesEnemy::NombreHabilidad(int h) const {
    const std::string trigger = Entrada<std::string>(nameTrigger, h, "");
    return "ability " + std::to_string(h) + (trigger.empty() ? "" : " (" + trigger + ")");
}

void HabilidadesEnemy::logicaAbilidad() {
    if (jugabilidadPorVida) {
        // The pick runs over the first n indices, so abilities unlocked early must stand first in
        // the tables. When n is zero or less there is no range to draw from, and index 0 is used.
        const int n = jugabilidadPorVida->OcultarHabilidadesPorVida(static_cast<int>(habilidadPs.size()));
        habilidad = n > 0 ? engine::random().range(0, n) : 0;
    }
    const int h = habilidad;
    Raise(world(), events::BossMove{NombreJefe(), events::BossMove::Kind::Readies, NombreHabilidad(h)});
    if (engine::GameObject* marca = Entrada<engine::Ref<engine::GameObject>>(decalPs, h, nullptr).get())
        marca->setActive(true);
    startRoutine(InstanciarParticula(Entrada<engine::Ref<engine::GameObject>>(habilidadPs, h, nullptr)));
    startRoutine(ejecutarAbilidad());
}

// The effect object is handed in at the start, so a new choice made during the wait cannot swap
// it. A boss that dies in that time releases nothing.
engine::Routine HabilidadesEnemy::InstanciarParticula(engine::Ref<engine::GameObject> ps) {
    co_await engine::waitSeconds(Entrada(cooldownPS, habilidad, 0.0f));
    if (jefe && jefe->getDead()) co_return;
    if (!ps) co_return;
    ps->setActive(true);
    Raise(world(), events::BossMove{NombreJefe(), events::BossMove::Kind::Releases, ps->name()});
}

engine::Routine HabilidadesEnemy::ejecutarAbilidad() {
    // Copied before the wait because the trigger and the event are read after it, when habilidad
    // may already hold another choice.
    const int h = habilidad;
    co_await engine::waitSeconds(Entrada(cooldownCarga, h, 0.0f));
    // The clip plays even on a boss that died meanwhile; its death pose takes over.
    const std::string trigger = Entrada<std::string>(nameTrigger, h, "");
    if (animator && !trigger.empty()) animator->setTrigger(trigger);
    if (jefe) {
        if (!jefe->getDead()) Raise(world(), events::BossMove{NombreJefe(), events::BossMove::Kind::StrikesWith, NombreHabilidad(h)});
        // Reached even when the ability has no trigger or the boss has died, so a missing
        // animation does not hold up the controller. The routine runs on the controller, not on
        // this component.
        jefe->startRoutine(jefe->atackFinish());
    }
}

void HabilidadesEnemy::TemblorCam() {
    // A clip's last events can fall in the frame its boss dies in; the corpse stays quiet.
    if (jefe && jefe->getDead()) return;
    // Duration, decay and amplitude are set once per component, so its abilities all shake the
    // camera alike.
    Tell(world(), events::CameraShake{duracionTerremoto, decayTerremoto, amplitudTerremoto, kTemblorExplosion});
    Raise(world(), events::BossMove{NombreJefe(), events::BossMove::Kind::ShakesGround});
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::HabilidadesEnemy, "HabilidadesEnemy") {
    using H = gatefall::HabilidadesEnemy;
    t.field("animator", &H::animator).field("jefe", &H::jefe).field("jugabilidadPorVida", &H::jugabilidadPorVida);
    t.field("cooldownCarga", &H::cooldownCarga).field("cooldownPS", &H::cooldownPS);
    t.field("nameTrigger", &H::nameTrigger).field("decalPs", &H::decalPs).field("habilidadPs", &H::habilidadPs);
    t.field("positionAddPS", &H::positionAddPS).field("duracionTerremoto", &H::duracionTerremoto);
    t.field("decayTerremoto", &H::decayTerremoto).field("amplitudTerremoto", &H::amplitudTerremoto);
    // Without jugabilidadPorVida nothing here rewrites this index, so the value set from outside
    // decides which ability each attack uses.
    t.field("habilidad", &H::habilidad);
    t.op("logicaAbilidad", &H::logicaAbilidad).op("TemblorCam", &H::TemblorCam);
}
