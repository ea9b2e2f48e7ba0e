/*
 * Changes the player's volumes and vibration in place in the world's PreferenciasJugador and keeps
 * no copy, so the screen is redrawn from that one record. A volume button steps the stored value,
 * then Cambiado applies it, refreshes the texts and logs it; vibration skips the applying step.
 */
#include "game/interface/ajustes_juego.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/scene/reflection.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/ui.hpp"
#include "game/interface/preferencias_jugador.hpp"

namespace gatefall {

namespace {

// Whole tenths, so ten presses up from nothing reach exactly 1 and the screen never
// shows 69%.
float paso(float v, int direccion) {
    // Rounding to a count of tenths before stepping stops float error from building up: 0.7
    // becomes 7, one up is 8, stored as 0.8. The clamp to 0..10 makes a press at either end keep
    // the limit.
    const float tenths = std::round(v / AjustesJuego::kPaso) + static_cast<float>(direccion);
    return std::clamp(tenths, 0.0f, 10.0f) * AjustesJuego::kPaso;
}

// Rounds because a product just under 70 would be cut to 69 by a plain cast.
std::string porcentaje(float v) { return std::to_string(static_cast<int>(std::lround(v * 100))) + "%"; }

}  // namespace

void AjustesJuego::onEnable() { Mostrar(); }

void AjustesJuego::Mostrar() {
    const PreferenciasJugador& p = PreferenciasJugador::Actuales.in(world());
    if (txtMusica) txtMusica->setText(porcentaje(p.musica));
    if (txtEfectos) txtEfectos->setText(porcentaje(p.efectos));
    if (txtVibracion) txtVibracion->setKey(p.vibracion ? "settings.on" : "settings.off");
}

// The new value must already be stored when this runs: Mostrar reads the preferences again, and
// valor only feeds the logged line. A press at a limit is logged too.
void AjustesJuego::Cambiado(const char* que, float valor) {
    AplicarVolumenes(world());
    Mostrar();
    world().event(std::string("settings: ") + que + " volume " + porcentaje(valor));
}

void AjustesJuego::SubirMusica() {
    // Has to be a reference, since assigning to a copy would leave the preference unchanged.
    float& v = PreferenciasJugador::Actuales.in(world()).musica;
    v = paso(v, 1);
    Cambiado("music", v);
}

void AjustesJuego::BajarMusica() {
    float& v = PreferenciasJugador::Actuales.in(world()).musica;
    v = paso(v, -1);
    Cambiado("music", v);
}

void AjustesJuego::SubirEfectos() {
    float& v = PreferenciasJugador::Actuales.in(world()).efectos;
    v = paso(v, 1);
    Cambiado("effects", v);
}

void AjustesJuego::BajarEfectos() {
    float& v = PreferenciasJugador::Actuales.in(world()).efectos;
    v = paso(v, -1);
    Cambiado("effects", v);
}

void AjustesJuego::CambiarVibracion() {
    bool& v = PreferenciasJugador::Actuales.in(world()).vibracion;
    v = !v;
    Mostrar();
    world().event(std::string("settings: vibration ") + (v ? "on" : "off"));
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::AjustesJuego, "AjustesJuego") {
    using C = gatefall::AjustesJuego;
    t.field("txtMusica", &C::txtMusica).field("txtEfectos", &C::txtEfectos).field("txtVibracion", &C::txtVibracion);
    t.op("SubirMusica", &C::SubirMusica).op("BajarMusica", &C::BajarMusica);
    t.op("SubirEfectos", &C::SubirEfectos).op("BajarEfectos", &C::BajarEfectos);
    t.op("CambiarVibracion", &C::CambiarVibracion);
}
