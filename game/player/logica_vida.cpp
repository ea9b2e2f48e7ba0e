/*
 * Keeps one unit's health between zero and its maximum as damage and healing arrive. Both paths
 * end the same way: the bar is refreshed, then the two health thresholds are checked, each of
 * which can start a power-up once. Drinking a potion goes through the same healing path, with the
 * saved game holding the potion count.
 */
#include "game/player/logica_vida.hpp"

#include "engine/render/effects.hpp"
#include "engine/ui/ui.hpp"
#include "engine/scene/world.hpp"
#include "game/abilities/jugabilidad_por_vida.hpp"
#include "game/events/narration.hpp"
#include "game/events/number_format.hpp"
#include "game/saved/guardar_y_cargar.hpp"
#include "game/sound/controlador_sonido.hpp"

namespace gatefall {

namespace {
// A potion gives back this share of the maximum health.
constexpr float kCuracionPocion = 0.38f;
}  // namespace

void LogicaVida::onEnable() {
    // Only the picture is filled here; vida keeps its value until damage or healing redraws the
    // bar.
    if (barraDeVida) barraDeVida->setFillAmount(1);
}

void LogicaVida::onDamage(float damage) {
    vida = vida - damage <= 0 ? 0 : vida - damage;
    ActualizarBarraVida();
    PorcentajesDeVida();
}

void LogicaVida::onHeal(float heal) {
    vida = vida + heal > vidaMax ? vidaMax : vida + heal;
    ActualizarBarraVida();
    PorcentajesDeVida();
}

void LogicaVida::healPocionHP() {
    GuardarYCargar* datos = GuardarYCargar::Instance.get();
    if (!datos) return;
    const int pociones = datos->GetPocionHp();
    if (pociones >= 1) {
        // Near full health the heal stops at the maximum: the line tells what was given back.
        const float antes = vida;
        // At 80 of 100 the potion offers 38 but health stops at 100, so the event reports 20. The
        // potion is used up before the event is raised, so the count it carries is the one left.
        onHeal(vidaMax * kCuracionPocion);
        datos->UsarPocion();
        if (psHealing) psHealing->restart();
        Raise(world(), events::Potion{vida - antes, datos->pocionHP});
        if (ControladorSonido* sonido = ControladorSonido::Instance.get()) sonido->SonarPocion();
        return;
    }
    Raise(world(), events::PotionRefused{pociones});
}

void LogicaVida::ActualizarBarraVida() {
    // A unit with no bar image of its own sends the fraction as an event instead.
    if (engine::Image* barra = barraDeVida.get()) barra->setFillAmount(vida / vidaMax);
    else Tell(world(), events::HealthBar{vida / vidaMax});
}

void LogicaVida::PorcentajesDeVida() {
    // The first threshold is worked out in double precision: the boss phases were
    // balanced against that value (74.07 of 100).
    if (static_cast<double>(vidaMax) / 1.35 >= static_cast<double>(vida) && powerUp) {
        if (jugabilidadPorVida) jugabilidadPorVida->PowerUp1();
        powerUp = false;
    }
    // Needs the first phase spent, which the block above may have just done: a single hit from 100
    // to 20 starts both phases in order. Neither flag is set again in this class, so healing back
    // over a threshold does not rearm it.
    if (vida <= vidaMax / 3 && powerUp2 && !powerUp) {
        if (jugabilidadPorVida) jugabilidadPorVida->PowerUp2();
        powerUp2 = false;
    }
}

void LogicaVida::MostrarGameOver() {
    Tell(world(), events::GameOverAsked{});
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::LogicaVida, "LogicaVida") {
    using L = gatefall::LogicaVida;
    t.field("barraDeVida", &L::barraDeVida).field("vida", &L::vida).field("vidaMax", &L::vidaMax);
    t.field("jugabilidadPorVida", &L::jugabilidadPorVida).field("psHealing", &L::psHealing);
    t.op("onDamage", &L::onDamage).op("onHeal", &L::onHeal).op("healPocionHP", &L::healPocionHP);
    t.op("ActualizarBarraVida", &L::ActualizarBarraVida).op("PorcentajesDeVida", &L::PorcentajesDeVida);
    t.op("MostrarGameOver", &L::MostrarGameOver);
}
