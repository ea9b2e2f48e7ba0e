#include "game/interface/reset_ecena.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/world.hpp"

namespace gatefall {

void ResetEcena::Resetear() {
    engine::log::info("ResetEscena");
    // Copied: the scene named goes away with the load.
    const std::string escena = world().activeScene().name();
    world().event("scene " + escena + " restarts");
    world().loadScene(escena);
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::ResetEcena, "ResetEcena") { t.op("Resetear", &gatefall::ResetEcena::Resetear); }
