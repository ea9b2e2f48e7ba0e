#include "game/interface/monedas_interfaz.hpp"

#include "engine/ui/ui.hpp"
#include "game/events/number_format.hpp"
#include "game/saved/guardar_y_cargar.hpp"

namespace gatefall {

namespace {
constexpr float kDemora = 0.1f;  // the saved game of a fresh scene is read by then
}

void MonedasInterfaz::onEnable() { startRoutine(ActualizarDelay()); }

engine::Routine MonedasInterfaz::ActualizarDelay() {
    co_await engine::waitSeconds(kDemora);
    ActulizarTxt();
}

void MonedasInterfaz::ActulizarTxt() {
    GuardarYCargar* datos = GuardarYCargar::Instance.get();
    // "0", not "#": a player with no coins sees 0, not an empty counter.
    if (txtMonedas && datos) txtMonedas->setText(NumberFormat::Pattern(datos->monedas, "0"));
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::MonedasInterfaz, "MonedasInterfaz") {
    t.field("txtMonedas", &gatefall::MonedasInterfaz::txtMonedas);
    t.op("ActulizarTxt", &gatefall::MonedasInterfaz::ActulizarTxt);
}
