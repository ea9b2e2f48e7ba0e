#include "game/map/trampas_bloque.hpp"

#include "engine/core/random.hpp"
#include "engine/scene/world.hpp"
#include "game/events/narration.hpp"

namespace gatefall {

void TrampasBloque::ActivarTrampas() {
    for (auto& ref : trampas) {
        // An empty entry still takes its draw, so the traps after it are chosen the same.
        const float r = engine::random().range(0.0f, 1.0f);
        engine::GameObject* trampa = ref.get();
        if (!trampa || r > pro) continue;
        trampa->setActive(true);
        Raise(world(), events::Trap{trampa->name(), events::Trap::Kind::Armed});
    }
}

void TrampasBloque::DesactivarTrampa() {
    for (auto& ref : trampas)
        if (ref) ref->setActive(false);
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::TrampasBloque, "TrampasBloque") {
    using T = gatefall::TrampasBloque;
    t.field("trampas", &T::trampas).field("pro", &T::pro);
    t.op("ActivarTrampas", &T::ActivarTrampas).op("DesactivarTrampa", &T::DesactivarTrampa);
}
