/*
 * Runs one enemy unit as a state machine made of flags. onEnable puts the unit back to full health
 * and starts the entry pause; after that onUpdate picks wandering, chasing or attacking by
 * distance, while onFixedUpdate does the running, the turning and the sinking that those flags ask
 * for. Timed changes are routines that wait and then flip a flag, so each wait has a partner flag
 * that blocks other behaviour meanwhile. Hits arrive through onTriggerEnter, which lowers hp and
 * leads to a stun or to Morir, whose two routines sink the corpse and put it away until the next
 * onEnable undoes it all.
 */
#include "game/enemies/logica_enemigo.hpp"

#include <algorithm>

#include "engine/animation/animator.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/effects.hpp"
#include "engine/render/render.hpp"
#include "engine/scene/world.hpp"
#include "game/abilities/autodes_truccion.hpp"
#include "game/abilities/damage_roll.hpp"
#include "game/abilities/datos_unidad.hpp"
#include "game/abilities/giro.hpp"
#include "game/abilities/instanciar_obj_pool.hpp"
#include "game/abilities/registro_de_ataques.hpp"
#include "game/enemies/embestida.hpp"
#include "game/enemies/habilidades_enemy.hpp"
#include "game/events/narration.hpp"
#include "game/events/number_format.hpp"
#include "game/player/control_personaje.hpp"
#include "game/player/logica_vida.hpp"
#include "game/saved/guardar_y_cargar.hpp"
#include "game/sound/controlador_sonido.hpp"
#include "game/player/hit_feedback.hpp"

namespace gatefall {

namespace {
constexpr int kCriticoEnemigo = 6;  // effect-pool kind of the number above an enemy
constexpr int kMonedasEnemigo = 7;  // effect-pool kind of the coins above a dead enemy
constexpr float kCambioRutina = 4;  // seconds of wandering between two draws of the phase
constexpr float kFinGolpe = 0.9f;   // a melee swing lets the unit move again this much later
// Seconds the hit material stays on before cambiarColor puts the usual one back.
constexpr float kDuracionBlink = 0.2f;
// Seconds a bitten unit goes after the biter before it turns to the warrior again.
constexpr float kRetargetPerro = 3;
// Distance per fixed step, not per second: the sinking speed follows the fixed step rate.
constexpr float kHundirPorPaso = 0.02f;
// Compared with the whole name of the striking object, so that object must be called exactly this.
constexpr const char* kMordidaPerro = "AtackPerro";

// A label from the effect pool, or null when the scene has no template of that kind.
AutodesTruccion* Etiqueta(int kind, engine::Vec3 posicion, engine::Quat rotacion) {
    InstanciarObjPool* pool = InstanciarObjPool::Instance.get();
    // The size is tested before the entry is read: kind 6 needs a table of at least seven entries,
    // with the seventh one set. Callers must expect null and go on without a label.
    if (!pool || kind >= static_cast<int>(pool->obj.size()) || !pool->obj[static_cast<std::size_t>(kind)])
        return nullptr;
    return pool->OnEnableObjReturn(kind, posicion, rotacion);
}

}  // namespace

engine::GameObject* LogicaEnemigo::Guerrero() const {
    ControlPersonaje* warrior = ControlPersonaje::Instance.get();
    return warrior ? &warrior->gameObject() : nullptr;
}

// ---- lifecycle ----

void LogicaEnemigo::onCreate() {
    colaider = getComponent<engine::CapsuleCollider>();
    embestida_ = getComponent<Embestida>();
    // Keeps the configured health before any hit can lower it; onEnable refills from this copy
    // each time the unit comes back.
    hpInicial = hp;
    // May be null if the warrior does not exist yet; comportamientoEnemigo asks again for as long
    // as there is no target.
    target = Guerrero();
}

bool LogicaEnemigo::Embistiendo() const {
    const Embestida* e = embestida_.get();
    return e && e->embestir;
}

void LogicaEnemigo::onStart() {
    // Taken once, before a blink is put on by a hit, so that cambiarColor has the usual material
    // to return to.
    if (render) materialAnt = render->material();
}

// Undoes what Morir did to the unit (tag, canvas, gravity, collider, dead animation) and clears
// the flags, so a unit used again starts like a fresh one. Something added to Morir that changes
// the unit needs its reverse here.
void LogicaEnemigo::onEnable() {
    control = dead = hundir = atack = atacando = patruyando = run = false;
    entrada = true;
    startRoutine(entradaTermino());
    gameObject().setTag("Enemy");
    if (canvas) canvas->setActive(true);
    if (animator) animator->setBool(variableDead, false);
    if (rgb) {
        rgb->velocity = {};
        rgb->useGravity = true;
    }
    if (colaider) colaider->setEnabled(true);
    hp = hpInicial;
    if (logicaVida) {
        logicaVida->vida = hp;
        logicaVida->vidaMax = hp;
    }
    persecucionNarrada_ = nullptr;
    Raise(world(), events::EnemyState{gameObject().name(), events::EnemyState::Kind::Arrives});
}

void LogicaEnemigo::onUpdate() {
    // A stun holds back everything below it. The update that ends the stun returns as well, so
    // behaviour resumes on the next one. A unit that dies while stunned keeps control set and
    // stays in this branch.
    if (control) {
        if (world().time().time - startControl >= controlSegundos && !dead) {
            control = false;
            if (animator) animator->setBool(variableControl, false);
            Raise(world(), events::EnemyState{gameObject().name(), events::EnemyState::Kind::Recovers});
        }
        return;
    }
    // The entry pause stops decisions only: onTriggerEnter does not look at entrada, so the unit
    // can already be hit, and onFixedUpdate already turns it towards its target.
    if (dead || entrada) return;
    comportamientoEnemigo();
}

void LogicaEnemigo::onFixedUpdate() {
    const float dt = world().time().fixedDeltaTime;
    engine::Transform& t = transform();
    // Runs along the unit's own forward, not straight at the target, so the path bends as the turn
    // below catches up. With velRum 4 and a step of 0.02 s it moves 0.08 per step.
    if (run && rgb) rgb->movePosition(rgb->position() + t.forward() * velRum * dt);
    // No turning during a swing, a stun or death. Wandering is left out because Patrullar turns
    // the unit to its own heading, and the two would pull against each other.
    if (!atacando && !control && !dead && !patruyando && target && rgb) {
        const engine::Quat hacia = Giro::MirarHorizontal(t.position(), target->transform().position(), t.rotation());
        rgb->moveRotation(Giro::Hacia(t.rotation(), hacia, rotacion));
    }
    if (hundir) t.setPosition(t.position() - engine::Vec3{0, kHundirPorPaso, 0});
}

// ---- behaviour ----

void LogicaEnemigo::comportamientoEnemigo() {
    ControlPersonaje* warrior = ControlPersonaje::Instance.get();
    // A target that is gone (a bite object removed with its dog) gives way to the warrior.
    if (!target) target = Guerrero();
    // A dead or absent warrior ends the chase even when the present target is something else, such
    // as a bite object.
    if (!warrior || warrior->estaDead || !target) {
        Patrullar();
        return;
    }
    const float d = engine::distance(transform().position(), target->transform().position());
    if (d >= static_cast<float>(distanciaPersecucion)) {
        Patrullar();
        return;
    }
    // Leaving the wandering state lets onFixedUpdate turn the unit to its target again, and makes
    // the next Patrullar tell its start anew.
    patruyando = false;

    if (d <= distanciaAtack) {
        run = false;
        // A charge holds every other attack back until it has run: a new ability's clip
        // would cut the charge's own clip short.
        if (atack || Embistiendo()) {
            // Between attacks, with the swing over and the cooldown still running, the unit stands
            // idle. During a swing the animator is left alone.
            if (!atacando && animator) animator->setBool(variableWalk, false);
            return;
        }
        if (animator) {
            animator->speed = 1;
            animator->setTrigger(variableAtack);
        }
        Raise(world(), events::EnemyState{gameObject().name(), events::EnemyState::Kind::Attacks});
        persecucionNarrada_ = nullptr;
        // Must go up before atackFinish starts, since that routine copies the number to know which
        // attack it belongs to.
        ++ataques_;
        // Two flags with separate ends: atack blocks the next attack until the cooldown is over,
        // atacando blocks turning and chasing until the swing is over.
        atack = true;
        atacando = true;
        // Scene files with abilities and none to cast are refused as they load; a unit
        // set up so in code swings instead, or its attack would never end.
        if (habilidades && habilidadesEnemy) {
            if (cargaPS) cargaPS->restart();
            habilidadesEnemy->logicaAbilidad();
        } else {
            // With cooldownAtack at 1, the unit may move again 0.9 s after the start and attack
            // again after 1 s. The ability branch starts neither timer, so there both flags stay
            // up until something outside this method ends them.
            startRoutine(atackFinish());
            startRoutine(terminoAtackCourrutine(kFinGolpe));
        }
        return;
    }

    // The target stepped out of range in mid-swing: the unit finishes the swing before it gives
    // chase.
    if (atacando) return;
    if (animator) {
        animator->setBool(variableWalk, true);
        animator->speed = speedAnimacionMax;
    }
    // Told only on the step from standing to running, so this has to come before run is set.
    if (!run) NarrarPersecucion();
    run = true;
}

namespace {
// What a player sees being chased: the unit an attack object belongs to (the dog, not
// its bite), which is the body the object moves with; the objects above that body (the
// block a dog was placed in) are no part of it. An object on no body is named itself.
std::string nombreVisible(const engine::GameObject& o) {
    // The walk starts at the object itself and stops at the nearest body, so a body on the object
    // wins over one further up.
    for (const engine::GameObject* g = &o; g; g = g->parent())
        if (g->getComponent<engine::Rigidbody>()) return g->name();
    return o.name();
}
}  // namespace

// Needs a target that is set, as it is dereferenced for its name; comportamientoEnemigo has
// returned by then if there is none.
void LogicaEnemigo::NarrarPersecucion() {
    if (persecucionNarrada_ && persecucionNarrada_.get() == target.get()) return;
    persecucionNarrada_ = target;
    const bool alGuerrero = target.get() == Guerrero();
    Raise(world(), events::EnemyTargets{gameObject().name(), alGuerrero ? std::string("the warrior") : nombreVisible(*target)});
}

// Called on each update while the unit has nothing to chase. The wandering event is raised only on
// the first call of a stretch, which patruyando marks.
void LogicaEnemigo::Patrullar() {
    if (!patruyando) {
        Raise(world(), events::EnemyState{gameObject().name(), events::EnemyState::Kind::Wanders});
        persecucionNarrada_ = nullptr;
    }
    patruyando = true;
    run = false;
    // Counts wandering time only, so a chase in between pauses the clock instead of restarting it.
    cronometro += world().time().deltaTime;
    if (cronometro >= kCambioRutina) {
        rutina = engine::random().range(0, 2);
        cronometro = 0;
    }
    switch (rutina) {
        case 0:
            if (animator) {
                animator->speed = 1;
                animator->setBool(variableWalk, false);
            }
            break;
        case 1:
            // Draws a heading once and passes on to phase 2, which walks it from the next update.
            // Staying in this phase would draw a new heading every frame.
            grado = static_cast<float>(engine::random().range(0, 360));
            angulo = engine::Quat::euler(0, grado, 0);
            rutina = 2;
            Raise(world(), events::EnemyHeads{gameObject().name(), static_cast<int>(grado)});
            break;
        case 2: {
            engine::Transform& t = transform();
            t.setRotation(Giro::Hacia(t.rotation(), angulo, rotacion));
            // Scaled by deltaTime, not the fixed step, because this runs from onUpdate.
            if (rgb) rgb->movePosition(rgb->position() + t.forward() * velWalk * world().time().deltaTime);
            if (animator) {
                animator->speed = 0.5f;
                animator->setBool(variableWalk, true);
            }
            break;
        }
        default:
            break;
    }
}

engine::Routine LogicaEnemigo::atackFinish() {
    const int ataque = ataques_;
    co_await engine::waitSeconds(cooldownAtack);
    // An example: the routine of attack 3 wakes when attack 4 has begun, sees 3 against 4 and
    // leaves atack up for the routine of attack 4.
    if (ataque == ataques_) atack = false;
}

void LogicaEnemigo::terminoAtack(float cooldawn) { startRoutine(terminoAtackCourrutine(cooldawn)); }

engine::Routine LogicaEnemigo::terminoAtackCourrutine(float cooldawn) {
    co_await engine::waitSeconds(cooldawn);
    atacando = false;
    // Also stops what is left of a dashAdelante push, so the unit does not slide on after its
    // swing.
    if (rgb) rgb->velocity = {};
}

void LogicaEnemigo::dashAdelante(float impulso) {
    if (dead) return;
    // Replaces the velocity rather than adding to it. An impulse of 0 stands for the unit's own
    // impulsoAtack, so a caller cannot use 0 to stop the unit.
    if (rgb) rgb->velocity = transform().forward() * (impulso == 0 ? impulsoAtack : impulso);
}

engine::Routine LogicaEnemigo::entradaTermino() {
    co_await engine::waitSeconds(entradaSegundos);
    entrada = false;
}

// ---- hits, stun and death ----

void LogicaEnemigo::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& arma = other.gameObject();
    if (!arma.compareTag(armaPlayer) || dead) return;
    // Comes before the damage lookup, so a bite draws the unit's attention even when no attack
    // data is found under its name.
    if (arma.name() == kMordidaPerro) startRoutine(RegrezarTargetalPlayer(&arma));

    DatosUnidad* datos = RegistroDeAtaques::BuscarDatosPlayer(arma.name());
    if (!datos) return;
    startRoutine(cambiarColor());
    const float damage = CacularDamage(*datos);
    // hp may fall below zero, while the bar's value is held at 0: with 3 left, a hit of 5 gives hp
    // -2 and a bar of 0.
    hp -= damage;
    Raise(world(), events::Damage{events::Blanco::Enemy, gameObject().name(), damage, arma.name(),
                                         HitFeedback::PuntoDeContacto(gameObject(), arma)});
    if (ControladorSonido* sonido = ControladorSonido::Instance.get()) sonido->SonarImpacto(transform().position());
    if (logicaVida) {
        logicaVida->vida = std::max(logicaVida->vida - damage, 0.0f);
        logicaVida->ActualizarBarraVida();
        logicaVida->PorcentajesDeVida();
    }
    if (hp > 0) {
        if (recibirStun) Aturdir();
    } else {
        Morir();
    }
}

// More than a calculation: a critical roll also shows the number and plays its sound, so call it
// once per hit. The event is raised only if a label was there to show; the sound does not depend
// on it.
float LogicaEnemigo::CacularDamage(const DatosUnidad& datosAtack) {
    const DamageRoll roll = TirarDamage(datosAtack, def);
    if (roll.critico) {
        if (AutodesTruccion* label = Etiqueta(kCriticoEnemigo, transform().position(), engine::Quat::identity())) {
            const std::string texto = NumberFormat::Pattern(roll.amount, "#.#");
            label->TextFlotante(texto);
            Raise(world(), events::CriticalText{roll.amount, gameObject().name()});
        }
        if (ControladorSonido* sonido = ControladorSonido::Instance.get()) sonido->SonarCritico(transform().position());
    }
    return roll.amount;
}

engine::Routine LogicaEnemigo::cambiarColor() {
    if (!render) co_return;
    render->setMaterial(blink);
    co_await engine::waitSeconds(kDuracionBlink);
    // Tested again because the renderer may have gone during the wait. Overlapping hits all
    // restore the same stored material, so none can leave the blink on as the usual one.
    if (render) render->setMaterial(materialAnt);
}

engine::Routine LogicaEnemigo::RegrezarTargetalPlayer(engine::Ref<engine::GameObject> targetTemporal) {
    engine::Ref<engine::GameObject> guerrero = Guerrero();
    target = targetTemporal;
    // The last argument marks a short detour, which is narrated as turning on someone instead of
    // chasing.
    if (targetTemporal) Raise(world(), events::EnemyTargets{gameObject().name(), nombreVisible(*targetTemporal), true});
    co_await engine::waitSeconds(kRetargetPerro);
    target = guerrero;
    // The target is put back even on a corpse, but a dead unit is not told as turning back.
    if (!dead) Raise(world(), events::EnemyState{gameObject().name(), events::EnemyState::Kind::TurnsBack});
}

void LogicaEnemigo::Aturdir() {
    run = false;
    control = true;
    // A hit during a stun starts the time over: with controlSegundos at 2, hits at 10 s and 11 s
    // keep the unit stunned until 13 s.
    startControl = world().time().time;
    if (target) {
        engine::Transform& t = transform();
        t.setRotation(Giro::MirarHorizontal(t.position(), target->transform().position(), t.rotation()));
        // The push follows the way the target faces, not the line between the two, so a blow
        // struck sideways sends the unit sideways.
        if (rgb) rgb->velocity = target->transform().forward() * empuje;
    }
    if (animator) {
        animator->setTrigger(triggerControl);
        animator->setBool(variableControl, true);
    }
    Raise(world(), events::EnemyState{gameObject().name(), events::EnemyState::Kind::Stunned});
    persecucionNarrada_ = nullptr;
}

void LogicaEnemigo::Morir() {
    const std::string& nombre = gameObject().name();
    GuardarYCargar* save = GuardarYCargar::Instance.get();
    if (save) {
        save->addMonedas(monedas);
        // Coins are named in the event only when a saved game took them; without one the field is
        // empty and the line tells just the death.
        Raise(world(), events::EnemyDies{nombre, monedas, bossEnemy});
        if (ControladorSonido* sonido = ControladorSonido::Instance.get()) sonido->SonarMonedas(transform().position());
    } else {
        Raise(world(), events::EnemyDies{nombre, std::nullopt, bossEnemy});
    }
    gameObject().setTag("Untagged");
    if (AutodesTruccion* label = Etiqueta(kMonedasEnemigo, transform().position(), transform().rotation())) {
        const std::string texto = "+" + NumberFormat::Pattern(monedas, "#");
        label->TextFlotante(texto);
        Raise(world(), events::CoinText{monedas, nombre});
    }
    if (canvas) canvas->setActive(false);
    run = false;
    // From here onUpdate makes no more decisions and onTriggerEnter ignores further hits, so the
    // coins are paid once per life.
    dead = true;
    if (animator) {
        animator->setBool(variableDead, true);
        animator->setTrigger(triggerDead);
    }
    if (rgb) {
        rgb->velocity = {};
        // Gravity goes off together with the collider: with nothing left to rest on the ground,
        // the body would otherwise drop out of sight at once instead of sinking slowly.
        rgb->useGravity = false;
    }
    if (colaider) colaider->setEnabled(false);
    startRoutine(AnimacionHundir());
    startRoutine(deadEnemy());
}

engine::Routine LogicaEnemigo::AnimacionHundir() {
    // Half the time lying, half sinking: with deadSegundos at 5 the corpse starts down at 2.5 s
    // and deadEnemy puts it away at 5 s. At 50 fixed steps a second that is 125 steps of 0.02, or
    // 2.5 units.
    co_await engine::waitSeconds(deadSegundos * 0.5f);
    hundir = true;
    Raise(world(), events::EnemyState{gameObject().name(), events::EnemyState::Kind::Sinks});
}

engine::Routine LogicaEnemigo::deadEnemy() {
    co_await engine::waitSeconds(deadSegundos);
    // A handle that belongs to no pool (a unit placed straight into the scene) has nowhere
    // to go back to: switch the unit off as one without a handle, or the corpse would
    // sink forever.
    if (autodesTruccion && autodesTruccion->desactivarAccion) {
        Raise(world(), events::EnemyState{gameObject().name(), events::EnemyState::Kind::BackToPool});
        autodesTruccion->DesactivarObj();
    } else {
        Raise(world(), events::EnemyState{gameObject().name(), events::EnemyState::Kind::PutAway});
        gameObject().setActive(false);
    }
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::LogicaEnemigo, "LogicaEnemigo") {
    using L = gatefall::LogicaEnemigo;
    // Only settings are registered. Working state such as the flags, the target, the timers and
    // hpInicial is left out, as the code sets it while running.
    t.field("bossEnemy", &L::bossEnemy).field("monedas", &L::monedas).field("hp", &L::hp).field("def", &L::def);
    t.field("velRum", &L::velRum).field("velWalk", &L::velWalk).field("rotacion", &L::rotacion);
    t.field("distanciaAtack", &L::distanciaAtack).field("cooldownAtack", &L::cooldownAtack);
    t.field("speedAnimacionMax", &L::speedAnimacionMax).field("impulsoAtack", &L::impulsoAtack);
    t.field("rgb", &L::rgb).field("distanciaPersecucion", &L::distanciaPersecucion);
    t.field("recibirStun", &L::recibirStun).field("controlSegundos", &L::controlSegundos);
    t.field("empuje", &L::empuje).field("render", &L::render).field("blink", &L::blink).names("material");
    t.field("animator", &L::animator).field("variableControl", &L::variableControl);
    t.field("triggerControl", &L::triggerControl).field("variableWalk", &L::variableWalk);
    t.field("variableAtack", &L::variableAtack).field("variableDead", &L::variableDead);
    t.field("triggerDead", &L::triggerDead).field("entradaSegundos", &L::entradaSegundos);
    t.field("deadSegundos", &L::deadSegundos).field("armaPlayer", &L::armaPlayer);
    t.field("habilidades", &L::habilidades).field("habilidadesEnemy", &L::habilidadesEnemy);
    t.field("cargaPS", &L::cargaPS).field("logicaVida", &L::logicaVida).field("canvas", &L::canvas);
    t.field("autodesTruccion", &L::autodesTruccion);
    // These two can be reached by name, so renaming a method here must leave the quoted name as it
    // is.
    t.op("dashAdelante", &L::dashAdelante).op("terminoAtack", &L::terminoAtack);
    // An attack through abilities it does not have would start and never end: the unit
    // would stand frozen for good.
    t.check([](const L& e) {
        return e.habilidades && !e.habilidadesEnemy
                   ? "habilidades is set but habilidadesEnemy names no HabilidadesEnemy"
                   : "";
    });
}
