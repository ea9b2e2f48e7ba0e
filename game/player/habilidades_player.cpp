#include "game/player/habilidades_player.hpp"

#include "engine/animation/animator.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/world.hpp"
#include "game/events/narration.hpp"
#include "game/player/control_personaje.hpp"

namespace gatefall {

namespace {

// The shake the skills' animation events ask for: short, a single bump.
constexpr float kTemblorDuracion = 0.2f;
constexpr float kTemblorDecay = 0.2f;
constexpr float kTemblorAmplitud = 1.0f;
constexpr int kTemblorBump = 0;

}  // namespace

// The cooldown itself is not checked here: while it runs the skill's button cannot be
// pressed. A stunned warrior may still start a skill; only a dead one cannot.
bool HabilidadesPlayer::Iniciar(const std::string& trigger, const char* nombre, float cooldown) {
    ControlPersonaje* p = ControlPersonaje::Instance.get();
    if (p && p->estaDead) return false;
    if (animator) animator->setTrigger(trigger);
    Raise(world(), events::Skill{nombre, cooldown});
    return true;
}

void HabilidadesPlayer::HabilidadGiro() {
    Iniciar(triggerGiro, "Giro", cooldawnGiro);
}

void HabilidadesPlayer::HabilidadSlashProyectil() {
    Iniciar(triggerSlashP, "SlashProyectil", cooldawnSlashP);
}

void HabilidadesPlayer::HabilidadAreaSol() {
    Iniciar(triggerSol, "AreaSol", cooldawnSol);
}

void HabilidadesPlayer::TemblorCam() {
    Tell(world(), events::CameraShake{kTemblorDuracion, kTemblorDecay, kTemblorAmplitud, kTemblorBump});
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::HabilidadesPlayer, "HabilidadesPlayer") {
    using H = gatefall::HabilidadesPlayer;
    t.field("animator", &H::animator);
    t.field("triggerGiro", &H::triggerGiro).field("cooldawnGiro", &H::cooldawnGiro);
    t.field("triggerSlashP", &H::triggerSlashP).field("cooldawnSlashP", &H::cooldawnSlashP);
    t.field("triggerSol", &H::triggerSol).field("cooldawnSol", &H::cooldawnSol);
    t.op("HabilidadGiro", &H::HabilidadGiro).op("HabilidadSlashProyectil", &H::HabilidadSlashProyectil);
    t.op("HabilidadAreaSol", &H::HabilidadAreaSol).op("TemblorCam", &H::TemblorCam);
}
