#include "game/abilities/jugabilidad_por_vida.hpp"

#include <string>

#include "engine/scene/world.hpp"
#include "game/enemies/logica_enemigo.hpp"
#include "game/events/narration.hpp"

namespace gatefall {

void JugabilidadPorVida::PowerUp1() { Fase(); }
void JugabilidadPorVida::PowerUp2() { Fase(); }

void JugabilidadPorVida::Fase() {
    ++fasesActivadas;
    if (LogicaEnemigo* jefe = logicaEnemigo.get()) {
        // A factor left at 0 (or set below it) means "no change": dividing by it would stop
        // the boss attacking for good, multiplying by it would stop it turning.
        if (cooldownAtack > 0) jefe->cooldownAtack = jefe->cooldownAtack / cooldownAtack;
        if (rotacion > 0) jefe->rotacion = jefe->rotacion * rotacion;
    }
    restarAtack += 1;
    const std::string& nombre = logicaEnemigo ? logicaEnemigo->gameObject().name() : gameObject().name();
    Raise(world(), events::Phase{nombre, fasesActivadas});
}

int JugabilidadPorVida::OcultarHabilidadesPorVida(int numHabilidades) const {
    return mostrarHabilidadPorVida ? numHabilidades + restarAtack : numHabilidades;
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::JugabilidadPorVida, "JugabilidadPorVida") {
    using J = gatefall::JugabilidadPorVida;
    t.field("rotacion", &J::rotacion).field("cooldownAtack", &J::cooldownAtack);
    t.field("logicaEnemigo", &J::logicaEnemigo);
    t.field("mostrarHabilidadPorVida", &J::mostrarHabilidadPorVida).field("restarAtack", &J::restarAtack);
    t.op("PowerUp1", &J::PowerUp1).op("PowerUp2", &J::PowerUp2);
}
