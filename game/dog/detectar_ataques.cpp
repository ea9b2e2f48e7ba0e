/*
 * Turns hits from enemy attack objects into lost health and carries the dog through lying down and
 * getting up. onStart settles the maximum health once the collar's bonus is in, and the revival
 * routine later restores exactly that value. A hit rolls its damage against def, lowers both this
 * component's health and the bar's copy, and starts the blink. When health falls below zero,
 * chasing, searching and attacking are switched off until a timed routine switches them on again.
 */
#include "game/dog/detectar_ataques.hpp"

#include <algorithm>

#include "engine/animation/animator.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/render.hpp"
#include "engine/scene/world.hpp"
#include "game/abilities/autodes_truccion.hpp"
#include "game/abilities/damage_roll.hpp"
#include "game/abilities/datos_unidad.hpp"
#include "game/abilities/registro_de_ataques.hpp"
#include "game/abilities/instanciar_obj_pool.hpp"
#include "game/dog/atacar_enemigo.hpp"
#include "game/dog/buscador_de_enemigos.hpp"
#include "game/dog/persegir.hpp"
#include "game/events/narration.hpp"
#include "game/events/number_format.hpp"
#include "game/player/logica_vida.hpp"
#include "game/saved/guardar_y_cargar.hpp"
#include "game/player/hit_feedback.hpp"

namespace gatefall {

namespace {
constexpr int kCriticoPerro = 8;     // effect-pool kind of the number above the warrior or the dog
constexpr float kParpadeo = 0.2f;    // seconds the hit material shows

// An unset reference is skipped, so going down and getting up also work on a dog that lacks one of
// the three behaviours.
template <class C>
void encender(const engine::Ref<C>& c, bool on) {
    if (c) c->setEnabled(on);
}
}  // namespace

void DetectarAtaques::onStart() {
    estadoDead = false;
    // Taken here rather than in cambiarColor: of two overlapping blinks, the second would take the
    // blink material for the dog's own and leave it on.
    if (render) materialAnt = render->material();
    AumentarStarts();
}

// Adds onto vidaActual and def in place, so each further call would count the collar again.
// Without a save the base values stand.
void DetectarAtaques::AumentarStarts() {
    if (GuardarYCargar* save = GuardarYCargar::Instance.get()) {
        // The collar is read from the record the new-game check may still have to fill.
        save->RevisarJuegoNuevo();
        const int collar = save->idCollarXolot;
        for (const SlotInfo& item : save->ItemsInventario()) {
            if (item.id != collar) continue;
            // A base of 100 with stat1 20 at level 3 becomes 160. The loop runs on after a match,
            // so two entries with the collar's id would both count.
            vidaActual += item.stat1 * static_cast<float>(item.lvl);
            def += item.stat2 * static_cast<float>(item.lvl);
        }
    }
    vidaMaxima = vidaActual;
    // The bar shows the dog's own numbers, collar or not, rather than whatever the scene
    // left in it.
    if (logicaVida) {
        logicaVida->vida = vidaActual;
        logicaVida->vidaMax = vidaActual;
    }
}

// The amount is returned for every roll, but the floating number and its event belong to a
// critical one, and only when the pool hands out a label.
float DetectarAtaques::CacularDamage(const DatosUnidad& datosAtack) {
    const DamageRoll roll = TirarDamage(datosAtack, def);
    if (roll.critico) {
        const std::string texto = NumberFormat::Pattern(roll.amount, "#.#");
        if (InstanciarObjPool* pool = InstanciarObjPool::Instance.get()) {
            if (AutodesTruccion* label =
                    pool->OnEnableObjReturn(kCriticoPerro, transform().position(), transform().rotation())) {
                label->TextFlotante(texto);
                Raise(world(), events::CriticalText{roll.amount, gameObject().name()});
            }
        }
    }
    return roll.amount;
}

void DetectarAtaques::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& atacante = other.gameObject();
    if (!atacante.compareTag("atackEnemy")) return;
    // The attack's stats are found by the object's name, so a tagged object the registry does not
    // know does no damage.
    DatosUnidad* datos = RegistroDeAtaques::BuscarDatosUnidad(atacante.name());
    if (!datos) return;

    const float damage = CacularDamage(*datos);
    vidaActual -= damage;
    if (logicaVida) {
        // The bar's copy stops at zero while vidaActual may go below, which the test for going
        // down relies on. With 5 left, a hit of 8 gives 0 on the bar and -3 here.
        logicaVida->vida = std::max(logicaVida->vida - damage, 0.0f);
        logicaVida->ActualizarBarraVida();
        logicaVida->PorcentajesDeVida();
    }
    Raise(world(), events::Damage{events::Blanco::Dog, gameObject().name(), damage, atacante.name(),
                                         HitFeedback::PuntoDeContacto(gameObject(), atacante)});
    if (render) startRoutine(cambiarColor());

    // Down only below zero: a hit that leaves exactly nothing is survived.
    if (vidaActual < 0 && !estadoDead) {
        vidaActual = 0;
        MuerteUnidad();
        // Hits on the lying dog still lower vidaActual, but estadoDead keeps them from starting a
        // second countdown, and getting up overwrites what they left.
        startRoutine(TemporizadorRevivir());
    }
}

engine::Routine DetectarAtaques::cambiarColor() {
    if (render) render->setMaterial(blink);
    co_await engine::waitSeconds(kParpadeo);
    if (render) render->setMaterial(materialAnt);
}

// Only puts the dog down; the countdown to getting up is started by the caller.
void DetectarAtaques::MuerteUnidad() {
    estadoDead = true;
    encender(persegir, false);
    encender(buscadorEnemigos, false);
    encender(atacarEnemigo, false);
    if (animator) {
        // The trigger is set once, while the bool stays true until TemporizadorRevivir clears it.
        animator->setTrigger(TriggerAnimacionDead);
        animator->setBool(boolAnimacionDead, true);
    }
    Raise(world(), events::DogState{gameObject().name(), events::DogState::Kind::GoesDown});
}

engine::Routine DetectarAtaques::TemporizadorRevivir() {
    co_await engine::waitSeconds(revivirSegundos);
    estadoDead = false;
    vidaActual = vidaMaxima;
    if (logicaVida) {
        logicaVida->vida = vidaMaxima;
        logicaVida->ActualizarBarraVida();
    }
    encender(persegir, true);
    encender(buscadorEnemigos, true);
    encender(atacarEnemigo, true);
    if (animator) animator->setBool(boolAnimacionDead, false);
    Raise(world(), events::DogState{gameObject().name(), events::DogState::Kind::GetsUp});
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::DetectarAtaques, "DetectarAtaques") {
    using D = gatefall::DetectarAtaques;
    t.field("animator", &D::animator).field("boolAnimacionDead", &D::boolAnimacionDead);
    t.field("TriggerAnimacionDead", &D::TriggerAnimacionDead).field("revivirSegundos", &D::revivirSegundos);
    t.field("estadoDead", &D::estadoDead).field("render", &D::render).field("blink", &D::blink).names("material");
    t.field("materialAnt", &D::materialAnt).names("material").field("vidaActual", &D::vidaActual).field("vidaMaxima", &D::vidaMaxima);
    t.field("def", &D::def).field("persegir", &D::persegir).field("buscadorEnemigos", &D::buscadorEnemigos);
    t.field("atacarEnemigo", &D::atacarEnemigo).field("logicaVida", &D::logicaVida);
    t.op("AumentarStarts", &D::AumentarStarts).op("MuerteUnidad", &D::MuerteUnidad);
}
