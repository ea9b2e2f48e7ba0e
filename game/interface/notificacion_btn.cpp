/*
 * Turns notices on from two independent checks, one for a possible merge and one for affordable
 * chests. Both run at start and can be run again as registered operations. Neither hides a notice,
 * so one that is shown stays on even if its condition no longer holds.
 */
#include "game/interface/notificacion_btn.hpp"

#include "game/interface/auto_promocionar.hpp"
#include "game/saved/guardar_y_cargar.hpp"

namespace gatefall {

namespace {
void mostrar(const engine::Ref<engine::GameObject>& o) {
    if (o) o->setActive(true);
}
}  // namespace

void NotificacionBtn::onStart() {
    // Comes before the checks because CofreDisponible reads the coins and progress it may set up.
    if (GuardarYCargar* datos = GuardarYCargar::Instance.get()) datos->RevisarJuegoNuevo();
    BuscarPromocion();
    CofreDisponible();
}

void NotificacionBtn::BuscarPromocion() {
    if (AutoPromocionar::BuscarPar()) {
        mostrar(btn1);
        mostrar(btn2);
    }
}

void NotificacionBtn::CofreDisponible() {
    GuardarYCargar* datos = GuardarYCargar::Instance.get();
    if (!datos) return;
    // With progress 16, 100 coins are enough for btnTienda; with 17, 150 coins show nothing and
    // 200 show both objects.
    if (datos->mapas > kMapasSegundoCofre) {
        if (datos->monedas >= kPrecioCofreCaro) {
            mostrar(btnTienda);
            mostrar(btn2cofre);
        }
    } else if (datos->monedas >= kPrecioCofre) {
        mostrar(btnTienda);
    }
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::NotificacionBtn, "NotificacionBtn") {
    using N = gatefall::NotificacionBtn;
    t.field("btn1", &N::btn1).field("btn2", &N::btn2).field("btnTienda", &N::btnTienda).field("btn2cofre", &N::btn2cofre);
    t.op("BuscarPromocion", &N::BuscarPromocion).op("CofreDisponible", &N::CofreDisponible);
}
