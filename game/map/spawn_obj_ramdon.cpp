#include "game/map/spawn_obj_ramdon.hpp"

#include <cstddef>

#include "engine/core/random.hpp"
#include "engine/scene/world.hpp"

namespace gatefall {

namespace {
constexpr int kGiros = 8;          // a turn is one of eight...
constexpr float kPasoGiro = 45.0f;  // ...steps of this many degrees about the vertical
}  // namespace

void SpawnObjRamdon::onStart() {
    // The draws come in a fixed order (chance, candidate, turn), so a seed replays a drop.
    if (engine::random().value() > pro) return;
    const int k = engine::random().range(0, static_cast<int>(objetosPosibles.size()));
    engine::Quat giro = transform().rotation();
    if (rotacion) giro = engine::Quat::yaw(kPasoGiro * static_cast<float>(engine::random().range(0, kGiros)));
    if (k >= static_cast<int>(objetosPosibles.size()) || !objetosPosibles[static_cast<std::size_t>(k)]) return;
    engine::GameObject& copia = world().instantiate(*objetosPosibles[static_cast<std::size_t>(k)],
                                                    transform().position(), giro, &gameObject());
    world().event("loot: " + copia.name() + " placed");
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::SpawnObjRamdon, "SpawnObjRamdon") {
    using S = gatefall::SpawnObjRamdon;
    t.field("objetosPosibles", &S::objetosPosibles).field("rotacion", &S::rotacion).field("pro", &S::pro);
}
