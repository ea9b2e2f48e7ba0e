#pragma once
// Marks on the ground where something is about to strike, as the renderer draws them: a
// ring of the danger's size filling as the strike comes. The game says where and how far
// along; what the ring looks like is the renderer's.
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

struct GroundWarning {
    Vec3 centre;      // on the ground, world
    float radius = 1;
    float fill = 0;   // 0 just warned, 1 about to strike
};

// Implemented beside Component by whatever warns of its own strikes; the renderer asks
// every active one each drawn frame.
class GroundWarningSource {
public:
    // Appends the warnings standing at game time `now`.
    virtual void groundWarnings(double now, std::vector<GroundWarning>& out) const = 0;

protected:
    ~GroundWarningSource() = default;
};

}  // namespace engine
