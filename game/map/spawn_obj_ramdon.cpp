#include "game/map/spawn_obj_ramdon.hpp"

#include <cmath>
#include <cstddef>
#include <string>

#include "engine/core/random.hpp"
#include "engine/scene/world.hpp"
#include "game/events/narration.hpp"

namespace gatefall {

namespace {
constexpr int kGiros = 8;          // a turn is one of eight...
constexpr float kPasoGiro = 45.0f;  // ...steps of this many degrees about the vertical

// A drop is named after its place ("Pocion@12_-3"): blocks share their names, and the name
// gives each pickup's button a path of its own, which a click finds it by.
std::string NombreEnSuSitio(const std::string& nombre, engine::Vec3 p) {
    return nombre + "@" + std::to_string(std::lround(p.x)) + "_" + std::to_string(std::lround(p.z));
}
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
    copia.setName(NombreEnSuSitio(copia.name(), transform().position()));
    Raise(world(), events::Loot{copia.name()});
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::SpawnObjRamdon, "SpawnObjRamdon") {
    using S = gatefall::SpawnObjRamdon;
    t.field("objetosPosibles", &S::objetosPosibles).field("rotacion", &S::rotacion).field("pro", &S::pro);
}
