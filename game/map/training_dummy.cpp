/*
 * Plays a training target with two independent halves. Golpear pulses the attack object on and off
 * for as long as it runs, while onTriggerEnter answers the warrior's weapons by rolling damage and
 * reporting it. No health is kept, so a hit ends in events and, if critical, a floating number.
 */
#include "game/map/training_dummy.hpp"

#include "engine/physics/physics.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/world.hpp"
#include "game/abilities/autodes_truccion.hpp"
#include "game/abilities/damage_roll.hpp"
#include "game/abilities/datos_unidad.hpp"
#include "game/abilities/registro_de_ataques.hpp"
#include "game/abilities/instanciar_obj_pool.hpp"
#include "game/events/narration.hpp"
#include "game/events/number_format.hpp"
#include "game/player/hit_feedback.hpp"

namespace gatefall {

namespace {
constexpr int kCriticoEnemigo = 6;  // effect-pool kind of the number above an enemy
}

void TrainingDummy::onEnable() {
    // The attack may be left on in the scene, so it is put out first and the initial delay passes
    // without a blow.
    if (ataque) ataque->setActive(false);
    startRoutine(Golpear());
}

engine::Routine TrainingDummy::Golpear() {
    co_await engine::waitSeconds(retrasoInicial);
    for (;;) {
        if (ataque) ataque->setActive(true);
        co_await engine::waitSeconds(duracionGolpe);
        if (ataque) ataque->setActive(false);
        // The blow's own time is taken off, so blows start every intervalo seconds: with the
        // defaults, 0.2 on and 2.8 off make 3. intervalo should therefore be longer than
        // duracionGolpe.
        co_await engine::waitSeconds(intervalo - duracionGolpe);
    }
}

void TrainingDummy::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& arma = other.gameObject();
    if (!arma.compareTag(armaPlayer)) return;
    // The attack's record is found by the weapon object's name; a name without a record deals no
    // damage and reports nothing.
    DatosUnidad* d = RegistroDeAtaques::BuscarDatosPlayer(arma.name());
    if (!d) return;
    DamageRoll roll = TirarDamage(*d, 0);
    const std::string texto = NumberFormat::Pattern(roll.amount, "#.#");
    Raise(world(), events::Damage{events::Blanco::Dummy, gameObject().name(), roll.amount, arma.name(),
                                         HitFeedback::PuntoDeContacto(gameObject(), arma)});
    // Ordinary hits end here, already reported; only critical ones show a number.
    if (!roll.critico) return;
    InstanciarObjPool* pool = InstanciarObjPool::Instance.get();
    if (!pool) return;
    // The critical event depends on the label: if the pool returns none, it is not raised, though
    // the damage event already was.
    if (AutodesTruccion* label =
            pool->OnEnableObjReturn(kCriticoEnemigo, transform().position() + engine::Vec3{0, 2, 0}, transform().rotation())) {
        label->TextFlotante(texto);
        Raise(world(), events::CriticalText{roll.amount, gameObject().name()});
    }
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::TrainingDummy, "TrainingDummy") {
    using D = gatefall::TrainingDummy;
    t.field("ataque", &D::ataque).field("armaPlayer", &D::armaPlayer).field("retrasoInicial", &D::retrasoInicial);
    t.field("intervalo", &D::intervalo).field("duracionGolpe", &D::duracionGolpe);
}
