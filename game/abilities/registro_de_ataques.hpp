#pragma once
// Where a unit struck by a blow finds the blow's record by the name of its object, and the
// warrior its starting numbers. The level's controller fills it with lookups into its own
// tables and the units read it, so that a unit need not know the level it fights in.
#include <functional>
#include <optional>
#include <string>

#include "engine/scene/world_local.hpp"

namespace gatefall {

class DatosUnidad;

class RegistroDeAtaques {
public:
    using Busqueda = std::function<DatosUnidad*(const std::string&)>;

    // The warrior's numbers at the start of a life: health, defence percent, speed.
    struct StatsPlayer {
        float hp = 0;
        float def = 0;
        float vel = 0;
    };

    static engine::WorldLocal<RegistroDeAtaques> Instance;

    Busqueda unidad;  // blows of the enemies, the bosses and the hazards
    Busqueda player;  // blows of the warrior and its dog
    std::function<std::optional<StatsPlayer>()> stats;

    // The current world's answers; none where no world runs or nothing filled them.
    static DatosUnidad* BuscarDatosUnidad(const std::string& name);
    static DatosUnidad* BuscarDatosPlayer(const std::string& name);
    static std::optional<StatsPlayer> Stats();
};

}  // namespace gatefall
