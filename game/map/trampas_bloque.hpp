#pragma once
// The traps of one block, switched on when the block's fight starts: each one with chance
// `pro` (0 to 1; the initial 100 switches every trap on).
#include <vector>

#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace gatefall {

class TrampasBloque : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> trampas;
    float pro = 100;

    // One draw per entry, in order; a trap that is not chosen keeps its state.
    void ActivarTrampas();
    void DesactivarTrampa();

private:
    GF_REFLECTED;
};

}  // namespace gatefall
