/*
 * Answers name lookups from the current world's own registry, so each answer depends on which
 * world is running when the call is made.
 */
#include "game/abilities/registro_de_ataques.hpp"

#include "engine/scene/world.hpp"

namespace gatefall {

engine::WorldLocal<RegistroDeAtaques> RegistroDeAtaques::Instance;

namespace {
const RegistroDeAtaques* actual() {
    engine::World* w = engine::World::current();
    return w ? &RegistroDeAtaques::Instance.in(*w) : nullptr;
}
}  // namespace

DatosUnidad* RegistroDeAtaques::BuscarDatosUnidad(const std::string& name) {
    // Both the missing world and the unfilled lookup are tested first, because calling an empty
    // std::function throws std::bad_function_call.
    const RegistroDeAtaques* r = actual();
    return r && r->unidad ? r->unidad(name) : nullptr;
}

DatosUnidad* RegistroDeAtaques::BuscarDatosPlayer(const std::string& name) {
    const RegistroDeAtaques* r = actual();
    return r && r->player ? r->player(name) : nullptr;
}

std::optional<RegistroDeAtaques::StatsPlayer> RegistroDeAtaques::Stats() {
    const RegistroDeAtaques* r = actual();
    return r && r->stats ? r->stats() : std::nullopt;
}

}  // namespace gatefall
