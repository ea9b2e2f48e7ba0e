#include "game/map/up_down_for_spawn.hpp"

#include "engine/scene/reflection.hpp"

namespace gatefall {

engine::Routine UpDownForSpawn::UpForSpawn() {
    moverUp = true;
    co_await engine::waitSeconds(timeMovimiento);
    moverUp = false;
}

engine::Routine UpDownForSpawn::DownForSpawn() {
    moverDown = true;
    co_await engine::waitSeconds(timeMovimiento);
    moverDown = false;
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::UpDownForSpawn, "UpDownForSpawn") {
    using U = gatefall::UpDownForSpawn;
    t.field("velOpen", &U::velOpen).field("timeMovimiento", &U::timeMovimiento);
}
