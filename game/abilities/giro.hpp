#pragma once
// How units turn: a capped step from one orientation toward another, and the upright
// orientation that faces a point. Steps are degrees per call, not per second.
#include "engine/core/math.hpp"

namespace gatefall {

class Giro {
public:
    // `desde` turned toward `hacia` by at most `maxGrados` along the shortest arc; `hacia`
    // itself once the remaining angle is within the step (or there is none left).
    static engine::Quat Hacia(engine::Quat desde, engine::Quat hacia, float maxGrados);

    // The level orientation whose forward points from `desde` to `hacia` with the height
    // ignored. A point straight above or below gives no heading: `actual` is kept.
    static engine::Quat MirarHorizontal(engine::Vec3 desde, engine::Vec3 hacia, engine::Quat actual);
};

}  // namespace gatefall
