#pragma once
// The companion dog joining the warrior. A dog that starts a level lying hurt waits with
// its own collider off, no gravity, the animator's hurt pose "Erido" on and its Persegir
// off; freeing it (the level's mission) makes it a companion.
#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace gatefall {

class Xoloitzcuintle : public engine::Component {
public:
    // Bound by the level's content to the end of the mission of freeing the dog.
    void MisionCompletaXolo();
};

}  // namespace gatefall
