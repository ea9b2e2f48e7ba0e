/*
 * Passes the component's fps to its world as the target frame rate on creation.
 */
#include "game/interface/limitar_frames.hpp"

#include "engine/scene/world.hpp"

namespace gatefall {

void LimitarFrames::onCreate() { world().setTargetFrameRate(fps); }

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::LimitarFrames, "LimitarFrames") {
    t.field("fps", &gatefall::LimitarFrames::fps);
}
