#pragma once
// Putting an item on or taking one off, as both equipment screens do it: in the saved
// game, with the line the narration says.
#include <string>

namespace engine {
class World;
}

namespace gatefall {

class EquiparNarrado {
public:
    static void Poner(engine::World& world, const std::string& type, int id);
    static void Quitar(engine::World& world, const std::string& type);
};

}  // namespace gatefall
