#pragma once
// Scene changes bound to buttons: go on to the following map, or load a scene by its
// index in the game's scene order.
#include "engine/scene/object.hpp"

namespace gatefall {

class CambiarScena : public engine::Component {
public:
    // Selects the map after the chosen one (level 4 of a scene is followed by level 1 of
    // the next scene) and loads its scene. It does not check that the map is unlocked.
    // After the last scene of the game there is no following map: nothing changes.
    void SiguienteMapa();
    // An index outside the game's scene order loads nothing.
    void CargarScena(int scena);
};

}  // namespace gatefall
