#include "game/interface/bajar_scrol_por_mapa.hpp"

#include <string>

#include "engine/scene/reflection.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/ui.hpp"
#include "game/saved/guardar_y_cargar.hpp"

namespace gatefall {

namespace {
// Long enough for the scene's saved game to be read and the list laid out.
constexpr float kDemora = 0.25f;
}  // namespace

std::optional<float> BajarScrolPorMapa::PosicionVertical(int mapas) {
    if (mapas <= 8) return std::nullopt;
    if (mapas <= 12) return -200.0f;
    if (mapas <= 16) return -100.0f;
    if (mapas <= 20) return 0.0f;
    if (mapas <= 24) return 100.0f;
    if (mapas <= 28) return 200.0f;
    return 297.0f;
}

void BajarScrolPorMapa::onStart() { uiElement = getComponent<engine::LayoutRect>(); }

// The first activation comes before the start, so the rectangle is looked up by the time
// the wait is over.
void BajarScrolPorMapa::onEnable() { startRoutine(Bajar()); }

engine::Routine BajarScrolPorMapa::Bajar() {
    co_await engine::waitSeconds(kDemora);
    GuardarYCargar* datos = GuardarYCargar::Instance.get();
    if (!datos || !uiElement) co_return;
    if (std::optional<float> y = PosicionVertical(datos->mapas)) {
        // In a scrolling window the list starts there, held between its ends.
        engine::GameObject* ventana = gameObject().parent();
        engine::ScrollView* lista = ventana ? ventana->getComponent<engine::ScrollView>() : nullptr;
        if (lista && lista->content() == uiElement.get()) lista->scrollTo(*y);
        else uiElement->setAnchoredPosition(uiElement->x(), *y);
        world().event("map list scrolled to " + std::to_string(static_cast<int>(uiElement->y())));
    }
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::BajarScrolPorMapa, "BajarScrolPorMapa") {}
