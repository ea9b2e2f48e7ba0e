#include "game/abilities/habilidades_player.hpp"

#include "engine/animation/animator.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/world.hpp"
#include "game/events/narration.hpp"
#include "game/interface/controlador_canvas.hpp"
#include "game/interface/cooldawn_ui.hpp"
#include "game/map/controlador_game.hpp"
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
bool HabilidadesPlayer::Iniciar(const std::string& trigger, const char* nombre) {
    ControlPersonaje* p = ControlPersonaje::Instance.get();
    if (p && p->estaDead) return false;
    if (animator) animator->setTrigger(trigger);
    Raise(world(), events::Skill{nombre});
    return true;
}

void HabilidadesPlayer::HabilidadGiro() {
    if (!Iniciar(triggerGiro, "Giro")) return;
    ControladorCanvas* canvas = ControladorCanvas::Instance.get();
    if (canvas && canvas->cooldawnCuadradoUI) canvas->cooldawnCuadradoUI->startCooldawn(cooldawnGiro);
}

void HabilidadesPlayer::HabilidadSlashProyectil() {
    if (!Iniciar(triggerSlashP, "SlashProyectil")) return;
    ControladorCanvas* canvas = ControladorCanvas::Instance.get();
    if (canvas && canvas->cooldawnTrianguloUI) {
        canvas->cooldawnTrianguloUI->startCooldawn(cooldawnSlashP);
        // The slash is thrown standing: no walking until the attack state is left.
        if (ControlPersonaje* p = ControlPersonaje::Instance.get()) p->estaAtacando = true;
    }
}

void HabilidadesPlayer::HabilidadAreaSol() {
    if (!Iniciar(triggerSol, "AreaSol")) return;
    ControladorCanvas* canvas = ControladorCanvas::Instance.get();
    if (canvas && canvas->cooldawnCirculoUI) {
        canvas->cooldawnCirculoUI->startCooldawn(cooldawnSol);
        // The area attack is aimed where the warrior already faces: no walking, no turning.
        if (ControlPersonaje* p = ControlPersonaje::Instance.get()) {
            p->estaAtacando = true;
            p->noRotar = true;
        }
    }
}

void HabilidadesPlayer::TemblorCam() {
    if (ControladorGame* game = ControladorGame::Instance.get())
        game->TemblorCam(kTemblorDuracion, kTemblorDecay, kTemblorAmplitud, kTemblorBump);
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
