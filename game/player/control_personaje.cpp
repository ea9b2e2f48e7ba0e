/*
 * Turns input into movement in two stages: onUpdate samples keys and joystick each frame, and
 * onFixedUpdate walks and turns the body from that sample. Four flags decide what is allowed:
 * estaAtacando stops walking, noRotar stops turning, and controlado and estaDead stop both as well
 * as the dash. Dashes and stuns set these flags and start routines that lift the recharge or the
 * stun later. Hits arrive through onTriggerEnter, which may end in a rescue, a stun or death;
 * RevivirPlayer undoes death at the price of one life.
 */
#include "game/player/control_personaje.hpp"

#include <cmath>

#include "engine/animation/animator.hpp"
#include "engine/render/effects.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/render.hpp"
#include "engine/ui/ui.hpp"
#include "engine/scene/world.hpp"
#include "game/abilities/autodes_truccion.hpp"
#include "game/abilities/damage_roll.hpp"
#include "game/abilities/datos_unidad.hpp"
#include "game/abilities/instanciar_obj_pool.hpp"
#include "game/abilities/registro_de_ataques.hpp"
#include "game/abilities/skin_player.hpp"
#include "game/events/narration.hpp"
#include "game/events/number_format.hpp"
#include "game/player/habilidades_player.hpp"
#include "game/player/logica_vida.hpp"
#include "game/player/vidas.hpp"
#include "game/saved/guardar_y_cargar.hpp"
#include "game/sound/controlador_sonido.hpp"
#include "game/player/hit_feedback.hpp"

namespace gatefall {

engine::Single<ControlPersonaje> ControlPersonaje::Instance;

namespace {
// Dead zone shared by the walking test, move() and RotarPersonaje(), so the three agree on what
// counts as no input.
constexpr float kMinInput = 0.1f;
constexpr int kCriticoJugador = 8;  // effect-pool kind of the number above the warrior
constexpr float kGiroAsentado = 0.5f;

float yawDe(const engine::Transform& t) { return t.eulerAngles().y; }

// The signed shortest turn from `from` to `to`, in (-180, 180].
float diferenciaAngulo(float from, float to) {
    // From 10 to 350 the difference is 340, which becomes -20: a short turn back instead of a long
    // one forward.
    float d = engine::wrapDegrees(to - from);
    return d > 180.0f ? d - 360.0f : d;
}
}  // namespace

void ControlPersonaje::onCreate() {
    // The first warrior keeps the slot; a later one does not take it over while it is set.
    if (!Instance) Instance = this;
}

void ControlPersonaje::onStart() {
    Tell(world(), events::WarriorStarts{this});
}

void ControlPersonaje::onUpdate() {
    engine::Input& in = world().input();
    if (in.buttonDown("Jump")) Dash();
    // Still the previous frame's input, since the new sample is taken below.
    if (animator) animator->setFloat(variableMovimiento, movementInput.length());
    const float jh = joystick ? joystick->horizontal() : 0.0f;
    const float jv = joystick ? joystick->vertical() : 0.0f;
    // Keys and stick are summed without a clamp, so the length can exceed 1. Walking speed does
    // not change with it, because move() only compares the length with the dead zone.
    movementInput = {in.axisRaw("Horizontal") + jh, 0, in.axisRaw("Vertical") + jv};
}

void ControlPersonaje::onFixedUpdate() {
    const bool camina = !estaAtacando && !estaDead && !controlado && movementInput.length() >= kMinInput;
    // Reports changes only, so a long walk gives one event at its start and one at its end.
    if (camina != caminando_) {
        caminando_ = camina;
        world().event(camina ? "warrior walks" : "warrior stops");
    }
    if (!estaAtacando && !estaDead && !controlado) move(movementInput);
    // Not held back by estaAtacando: the warrior can still turn during an attack unless noRotar is
    // set or the dash is recharging.
    if (!estaDead && !controlado && !noRotar) RotarPersonaje(movementInput);
}

// Every input past the dead zone walks at the same speed: at velocidadDeMovimiento 5 and a step of
// 0.02 s, that is 0.1 units per step.
void ControlPersonaje::move(engine::Vec3 direccion) {
    if (direccion.length() < kMinInput || !rgb) return;
    // Always along the facing: the input only says whether to walk and where to turn.
    rgb->movePosition(rgb->position() + transform().forward() * velocidadDeMovimiento * world().time().fixedDeltaTime);
}

void ControlPersonaje::RotarPersonaje(engine::Vec3 direccion) {
    if (direccion.length() < kMinInput) return;
    const float yawCamara = camara ? yawDe(camara->transform()) : 0.0f;
    // Yaw 0 points along +z, hence x before z in atan2. Input to the right (1, 0) gives 90
    // degrees, and with the camera at yaw 45 the target is 135. Without a camera the input follows
    // the world axes.
    const float objetivo = yawCamara + std::atan2(direccion.x, direccion.z) * engine::kRadToDeg;
    const float actual = yawDe(transform());
    // The goal is expressed near the current yaw and may leave the 0 to 360 range: from 350
    // towards 10 it is 370, so the smoothing crosses north by 20 degrees instead of going back
    // 340.
    const float goal = actual + diferenciaAngulo(actual, objetivo);

    // Critically damped smoothing towards the goal, carrying its speed between steps.
    const float dt = world().time().fixedDeltaTime;
    // rotacion is roughly the turning time in seconds. The floor keeps a setting of 0 from
    // dividing by zero; the turn then takes practically a single step.
    const float T = std::max(rotacion, 0.0001f);
    const float omega = 2.0f / T;
    const float x = omega * dt;
    // Approximates exp(-x), the decay over one step. With T 0.2 and dt 0.02, omega is 10, x is 0.2
    // and k about 0.819; a turn from rest at 0 towards 90 moves about 1.5 degrees in its first
    // step and leaves a speed near 147 degrees per second.
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float c = actual - goal;
    const float t = (velocidadRotacion + omega * c) * dt;
    velocidadRotacion = (velocidadRotacion - omega * t) * k;
    float nuevo = goal + (c + t) * k;
    // True when the step reached or passed the goal. Landing on it and dropping the speed prevents
    // a swing back from the other side.
    if ((goal - actual > 0.0f) == (nuevo > goal)) {
        nuevo = goal;
        velocidadRotacion = 0;
    }

    // A dash, or an attack while the dash recharges, holds the facing.
    if (!(estaAtacando && !puedoDash) && rgb) {
        // Pitch and roll are written as 0, which keeps the body upright.
        rgb->moveRotation(engine::Quat::euler(0, nuevo, 0));
        // A turn opens at half a degree or more of error and closes once the new yaw is within
        // that margin, so one turn gives one event however many steps it takes.
        if (std::fabs(diferenciaAngulo(actual, objetivo)) >= kGiroAsentado) girando_ = true;
        if (girando_ && std::fabs(diferenciaAngulo(nuevo, objetivo)) < kGiroAsentado) {
            girando_ = false;
            // The modulo comes after rounding, because 359.7 rounds to 360 and should read as 0.
            long yaw = std::lround(engine::wrapDegrees(objetivo)) % 360;
            world().event("warrior faces yaw " + std::to_string(yaw));
        }
    }
}

void ControlPersonaje::Dash() {
    if (estaDead || controlado) return;
    if (!puedoDash) {
        Raise(world(), events::DashRefused{});
        return;
    }
    // Cleared before anything else happens and restored by recargaDash(), so presses during the
    // recharge are refused and Dash() never has two recharges running.
    puedoDash = false;
    if (animator) animator->setTrigger(variableDash);
    dashAdelante(distanciaDash);
    Raise(world(), events::Dash{cooldawnDash});
    if (ControladorSonido* sonido = ControladorSonido::Instance.get()) sonido->SonarDash(transform().position());
    startRoutine(recargaDash());
}

engine::Routine ControlPersonaje::recargaDash() {
    co_await engine::waitSeconds(cooldawnDash);
    puedoDash = true;
    Raise(world(), events::DashReady{});
}

// Sets estaAtacando so that walking does not add to the kick. The flag outlasts this call:
// terminoDash() or another of the methods that clear it has to follow. Called directly, this
// neither checks nor spends the recharge.
void ControlPersonaje::dashAdelante(float impulso) {
    if (psDash) psDash->restart();
    estaAtacando = true;
    if (rgb) rgb->velocity += transform().forward() * impulso;
}

// Assigns the velocity instead of adding to it, so anything left from the dash or another push is
// dropped.
void ControlPersonaje::terminoDash() {
    // Left moving forward at one unit per second rather than stopped dead.
    if (rgb) rgb->velocity = transform().forward();
    estaAtacando = false;
}

// Without stats the present values stay. With them, vida is set together with vidaMax, so a call
// also restores full health.
void ControlPersonaje::InicializarStatsPlayer() {
    const std::optional<RegistroDeAtaques::StatsPlayer> g = RegistroDeAtaques::Stats();
    if (!g) return;
    if (logicaVida) {
        logicaVida->vidaMax = g->hp;
        logicaVida->vida = g->hp;
    }
    velocidadDeMovimiento = g->vel;
    def = g->def;
    movementInput = {};
}

void ControlPersonaje::ParticulaPolvo() {
    if (psPolvo) psPolvo->play();
}
void ControlPersonaje::AtackSinGiro() { noRotar = true; }
void ControlPersonaje::ActivarGiro() { noRotar = false; }
void ControlPersonaje::SetEstaAtacando(bool stado) { estaAtacando = stado; }
void ControlPersonaje::SetNoRotar(bool stado) { noRotar = stado; }
void ControlPersonaje::dejarDeAtacar() { estaAtacando = false; }

// More than a calculation: each call rolls again, and a critical roll also puts a floating number
// above the warrior. The event is raised only if the pool handed out a label.
float ControlPersonaje::CacularDamage(const DatosUnidad& datosAtack) {
    DamageRoll roll = TirarDamage(datosAtack, def);
    if (roll.critico) {
        const std::string texto = NumberFormat::Pattern(roll.amount, "#.#");
        if (InstanciarObjPool* pool = InstanciarObjPool::Instance.get()) {
            AutodesTruccion* label =
                pool->OnEnableObjReturn(kCriticoJugador, transform().position(), transform().rotation());
            if (label) {
                label->TextFlotante(texto);
                Raise(world(), events::CriticalText{roll.amount, "the warrior"});
            }
        }
    }
    return roll.amount;
}

void ControlPersonaje::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& atacante = other.gameObject();
    if (!atacante.compareTag("atackEnemy") || invulnerable) return;
    // Attack data is looked up by the object's name; an attacker with no entry under that name
    // does no harm.
    DatosUnidad* d = RegistroDeAtaques::BuscarDatosUnidad(atacante.name());
    if (!d || !logicaVida) return;
    const float damage = CacularDamage(*d);
    logicaVida->onDamage(damage);
    Raise(world(), events::Damage{events::Blanco::Warrior, gameObject().name(), damage, atacante.name(),
                                         HitFeedback::PuntoDeContacto(gameObject(), atacante)});

    // Tested after the damage is applied; a hit that leaves exactly 0 is lethal too.
    if (logicaVida->vida <= 0) {
        if (salvavidas) {
            // Once per life the lethal hit leaves one point of health.
            salvavidas = false;
            // Replaces the value whatever the overshoot was, so -12 also becomes 1. The field is
            // written directly, hence the explicit bar update.
            logicaVida->vida = 1;
            logicaVida->ActualizarBarraVida();
            Raise(world(), events::WarriorRescued{});
        } else {
            estaDead = true;
            // Keeps later hits from running the death branch again; RevivirPlayer() lifts it.
            invulnerable = true;
            if (animator) {
                animator->setTrigger(variableDead);
                animator->setBool(variableVivo, false);
            }
            Raise(world(), events::WarriorDies{});
            logicaVida->MostrarGameOver();
            // The dead are not stunned, while a warrior just rescued goes on to the check below
            // and can be.
            return;
        }
    }
    if (d->ControlDeMasas) {
        estaAtacando = true;
        if (animator) {
            animator->setBool(boolControl, true);
            animator->setTrigger(triggerControl);
        }
        controlado = true;
        Raise(world(), events::WarriorStunned{});
        startRoutine(finishControl());
    }
}

engine::Routine ControlPersonaje::finishControl() {
    co_await engine::waitSeconds(cooldawnControl);
    if (animator) animator->setBool(boolControl, false);
    // Read before clearing, so the end of the stun is not announced if controlado was already
    // lifted during the wait.
    const bool eraControlado = controlado;
    controlado = false;
    estaAtacando = false;
    if (eraControlado) Raise(world(), events::StunEnds{});
}

// Switches the object off rather than destroying it. The reference is tested after the wait, as
// the object may be gone by then.
engine::Routine ControlPersonaje::destroyObjeto(engine::Ref<engine::GameObject> obj, float ss) {
    co_await engine::waitSeconds(ss);
    if (obj) obj->setActive(false);
}

void ControlPersonaje::RevivirPlayer() {
    GuardarYCargar* save = GuardarYCargar::Instance.get();
    if (!save || save->vidas <= 0) return;
    // Exactly one branch runs, so a revival is paid for once; with no lives left the method has
    // already returned and the warrior stays dead.
    if (vidas) vidas->sumarVidas(-1);
    else save->UsarVida();
    if (logicaVida) logicaVida->onHeal(logicaVida->vidaMax);
    if (animator) animator->setBool(variableVivo, true);
    estaDead = false;
    invulnerable = false;
    // The new life gets its own rescue from a lethal hit.
    salvavidas = true;
    Raise(world(), events::WarriorRevives{save->vidas});
}

}  // namespace gatefall

// Registers settings, not running state: estaDead, puedoDash and salvavidas are absent. So are
// camara and joystick, which nothing in this class assigns and which are therefore tested before
// use.
GF_REGISTER_COMPONENT(gatefall::ControlPersonaje, "ControlPersonaje") {
    using C = gatefall::ControlPersonaje;
    t.field("ataquesPlayer", &C::ataquesPlayer).field("espadaObj", &C::espadaObj).field("arcoObj", &C::arcoObj);
    t.field("lanzaObj", &C::lanzaObj).field("skinPlayer", &C::skinPlayer);
    t.field("habilidadesPlayer", &C::habilidadesPlayer).field("logicaVida", &C::logicaVida).field("vidas", &C::vidas);
    t.field("cooldawnAtackB", &C::cooldawnAtackB).field("def", &C::def).field("distanciaDash", &C::distanciaDash);
    t.field("cooldawnDash", &C::cooldawnDash).field("psDash", &C::psDash).field("psPolvo", &C::psPolvo);
    t.field("cooldawnControl", &C::cooldawnControl).field("rgb", &C::rgb);
    t.field("velocidadDeMovimiento", &C::velocidadDeMovimiento).field("rotacion", &C::rotacion);
    t.field("animator", &C::animator).field("variableDash", &C::variableDash);
    t.field("variableMovimiento", &C::variableMovimiento).field("variableAtackB", &C::variableAtackB);
    t.field("trigerAtackB", &C::trigerAtackB).field("variableDead", &C::variableDead);
    t.field("variableVivo", &C::variableVivo).field("triggerControl", &C::triggerControl);
    t.field("boolControl", &C::boolControl);
    t.op("Dash", &C::Dash).op("terminoDash", &C::terminoDash).op("dashAdelante", &C::dashAdelante);
    t.op("InicializarStatsPlayer", &C::InicializarStatsPlayer).op("ParticulaPolvo", &C::ParticulaPolvo);
    t.op("AtackSinGiro", &C::AtackSinGiro).op("ActivarGiro", &C::ActivarGiro);
    t.op("SetEstaAtacando", &C::SetEstaAtacando).op("SetNoRotar", &C::SetNoRotar);
    t.op("dejarDeAtacar", &C::dejarDeAtacar).op("RevivirPlayer", &C::RevivirPlayer);
}
