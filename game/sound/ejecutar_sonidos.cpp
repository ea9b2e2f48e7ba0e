/*
 * Plays one of a unit's clips from the unit's own position: each public method picks a clip, and
 * Reproducir hands it to the service in ControladorSonido::Instance.
 */
#include "game/sound/ejecutar_sonidos.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "game/sound/controlador_sonido.hpp"

namespace gatefall {

void EjecutarSonidos::Reproducir(const std::shared_ptr<const engine::AudioClip>& clip) {
    // A clip left unset is silent, and so is any clip while no service exists; otherwise volume
    // and pitch are both 1.
    if (!clip) return;
    if (ControladorSonido* sonido = ControladorSonido::Instance.get()) sonido->EjecutarSonidoEn(clip, 1, 1, transform().position());
}

void EjecutarSonidos::EntradaEfecto() { Reproducir(entrada); }
void EjecutarSonidos::AtackEfecto() { Reproducir(atack); }
void EjecutarSonidos::ControlEfecto() { Reproducir(control); }
void EjecutarSonidos::DeadEfecto() { Reproducir(dead); }

void EjecutarSonidos::OtherEfecto(int posicion) {
    // Leaves before the range check, so a unit with no extra clips stays out of the log; with two
    // clips, index 2 is reported and index 1 plays.
    if (other.empty()) return;
    // Animation events are expected to name a clip the unit has; a wrong one must not
    // take the game down with it.
    if (posicion < 0 || static_cast<std::size_t>(posicion) >= other.size()) {
        engine::log::warning("EjecutarSonidos on " + gameObject().path() + ": OtherEfecto(" + std::to_string(posicion) +
                             ") but other has " + std::to_string(other.size()) + " clips");
        return;
    }
    Reproducir(other[static_cast<std::size_t>(posicion)]);
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::EjecutarSonidos, "EjecutarSonidos") {
    using E = gatefall::EjecutarSonidos;
    t.field("entrada", &E::entrada).field("atack", &E::atack).field("control", &E::control).field("dead", &E::dead);
    t.field("other", &E::other);
    t.op("EntradaEfecto", &E::EntradaEfecto).op("AtackEfecto", &E::AtackEfecto).op("ControlEfecto", &E::ControlEfecto);
    t.op("DeadEfecto", &E::DeadEfecto).op("OtherEfecto", &E::OtherEfecto);
}
