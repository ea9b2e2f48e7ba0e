#include "game/abilities/auto_desactivar.hpp"

#include "engine/scene/reflection.hpp"

namespace gatefall {

// Switching the object off ends the pending timer, so an object switched off early and
// on again waits a full timeDestruccion once more.
void AutoDesactivar::onEnable() {
    if (automatico) startRoutine(Desactivar());
}

engine::Routine AutoDesactivar::Desactivar() {
    co_await engine::waitSeconds(timeDestruccion);
    gameObject().setActive(false);
}

void AutoDesactivar::DesactivarObj() { gameObject().setActive(false); }

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::AutoDesactivar, "AutoDesactivar") {
    using A = gatefall::AutoDesactivar;
    t.field("automatico", &A::automatico).field("timeDestruccion", &A::timeDestruccion);
    t.op("DesactivarObj", &A::DesactivarObj);
}
