#pragma once
// A spot that places one of several props or rewards once, the first time it becomes
// active, with a fixed chance, optionally turned by a random multiple of 45 degrees.
#include <vector>

#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace gatefall {

class SpawnObjRamdon : public engine::Component {
public:
    // Designer settings, in declaration order.
    std::vector<engine::Ref<engine::GameObject>> objetosPosibles;  // equally likely
    bool rotacion = false;
    // The chance of placing anything, meant in 0..1; anything from 1 up always places.
    float pro = 100;

    void onStart() override;
};

}  // namespace gatefall
