#include "game/abilities/jugabilidad_por_vida.hpp"

#include "engine/scene/reflection.hpp"

namespace gatefall {

void JugabilidadPorVida::PowerUp1() { ++fasesActivadas; }
void JugabilidadPorVida::PowerUp2() { ++fasesActivadas; }

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::JugabilidadPorVida, "JugabilidadPorVida") {
    using J = gatefall::JugabilidadPorVida;
    t.field("rotacion", &J::rotacion).field("cooldownAtack", &J::cooldownAtack);
    t.field("mostrarHabilidadPorVida", &J::mostrarHabilidadPorVida).field("restarAtack", &J::restarAtack);
    t.op("PowerUp1", &J::PowerUp1).op("PowerUp2", &J::PowerUp2);
}
