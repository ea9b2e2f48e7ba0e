/*
 * Tallies a level through event listeners set up at creation, then shows the totals once. The
 * first Mostrar sets mostrado_, which freezes the tallies, fills the texts and starts the routine
 * that hides the banner; nothing resets the flag, so it comes up once per component.
 */
#include "game/interface/banner_nivel.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/scene/world.hpp"
#include "engine/ui/ui.hpp"
#include "game/events/game_events.hpp"
#include "game/events/narration.hpp"

namespace gatefall {

void BannerNivel::onCreate() {
    inicio_ = world().time().time;
    engine::World& w = world();
    // The boss is counted and its coins added before Mostrar runs, so the banner includes them.
    // The subscriptions are kept in oidos_ because a listener hears events only while its
    // subscription lives.
    oidos_.push_back(Listen<events::EnemyDies>(w, [this](const events::EnemyDies& e) {
        if (mostrado_) return;
        ++enemigos_;
        if (e.coins) monedas_ += *e.coins;
        if (e.boss) Mostrar();
    }));
    oidos_.push_back(Listen<events::Pickup>(w, [this](const events::Pickup& e) {
        if (mostrado_) return;
        if (e.kind == events::Pickup::Kind::Item) ++objetos_;
        if (e.kind == events::Pickup::Kind::Coins) monedas_ += e.coins;
    }));
    // A fight can also end the level by this event; if the boss's death already showed the banner,
    // Mostrar returns at once.
    oidos_.push_back(Listen<events::Fight>(w, [this](const events::Fight& e) {
        if (e.stage == events::Fight::Stage::BossOver) Mostrar();
    }));
}

void BannerNivel::onStart() {
    // Leaves the banner up if an event heard since onCreate has already shown it.
    if (contenido && !mostrado_) contenido->setActive(false);
}

std::string BannerNivel::Tiempo(double segundos) {
    // Held to what the clock can say, so no time is turned into a number it cannot hold.
    constexpr double kTope = 99 * 3600 + 59 * 60 + 59;
    // Fractions are dropped, and zero, negative or NaN times give 0. For example 125.9 prints
    // "2:05" and 3725 prints "1:02:05".
    const long total = segundos > 0 ? static_cast<long>(std::min(segundos, kTope)) : 0;
    char out[32];
    if (total >= 3600)
        std::snprintf(out, sizeof out, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
    else
        std::snprintf(out, sizeof out, "%ld:%02ld", total / 60, total % 60);
    return out;
}

void BannerNivel::Mostrar() {
    if (mostrado_) return;
    mostrado_ = true;
    if (txtTiempo) txtTiempo->setText(Tiempo(world().time().time - inicio_));
    if (txtEnemigos) txtEnemigos->setText(std::to_string(enemigos_));
    // Coins are shown whole everywhere on the screen.
    if (txtMonedas) txtMonedas->setText(std::to_string(std::lround(monedas_)));
    if (txtObjetos) txtObjetos->setText(std::to_string(objetos_));
    if (contenido) contenido->setActive(true);
    startRoutine(Ocultar());
}

// The wait length is read when the routine starts, so a later change to segundos does not move the
// hiding.
engine::Routine BannerNivel::Ocultar() {
    co_await engine::waitSeconds(segundos);
    if (contenido) contenido->setActive(false);
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::BannerNivel, "BannerNivel") {
    using B = gatefall::BannerNivel;
    t.field("contenido", &B::contenido).field("txtTiempo", &B::txtTiempo).field("txtEnemigos", &B::txtEnemigos);
    t.field("txtMonedas", &B::txtMonedas).field("txtObjetos", &B::txtObjetos).field("segundos", &B::segundos);
}
