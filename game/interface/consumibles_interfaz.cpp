#include "game/interface/consumibles_interfaz.hpp"

#include <string>

#include "engine/ui/ui.hpp"
#include "game/saved/guardar_y_cargar.hpp"

namespace gatefall {

namespace {
// The counters wait a moment after the panel appears, so that the saved game of a
// freshly loaded scene has been read (and a new game set up) before they show it.
constexpr float kDemora = 0.1f;
}  // namespace

void ConsumiblesInterFaz::onEnable() { startRoutine(ActualizarAmbosDelay()); }

void ConsumiblesInterFaz::ActulizarTxtVida() {
    GuardarYCargar* datos = GuardarYCargar::Instance.get();
    if (txtVida && datos) txtVida->setText(std::to_string(datos->vidas));
}

void ConsumiblesInterFaz::ActulizarTxtPosion() {
    GuardarYCargar* datos = GuardarYCargar::Instance.get();
    if (txtPosion && datos) txtPosion->setText(std::to_string(datos->pocionHP));
}

engine::Routine ConsumiblesInterFaz::ActualizarPosionDelay() {
    co_await engine::waitSeconds(kDemora);
    ActulizarTxtPosion();
}

engine::Routine ConsumiblesInterFaz::ActualizarAmbosDelay() {
    co_await engine::waitSeconds(kDemora);
    ActulizarTxtVida();
    ActulizarTxtPosion();
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::ConsumiblesInterFaz, "ConsumiblesInterFaz") {
    using C = gatefall::ConsumiblesInterFaz;
    t.field("txtPosion", &C::txtPosion).field("txtVida", &C::txtVida);
    t.op("ActulizarTxtVida", &C::ActulizarTxtVida).op("ActulizarTxtPosion", &C::ActulizarTxtPosion);
}
