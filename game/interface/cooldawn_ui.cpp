#include "game/interface/cooldawn_ui.hpp"

#include <cmath>

#include "engine/ui/ui.hpp"
#include "engine/scene/world.hpp"
#include "game/events/number_format.hpp"

namespace gatefall {

namespace {

// What the counter shows with `restante` seconds to go: whole seconds, rounded up, and in
// the last second the tenths, rounded up. Worked in float, the type of the shown text.
float ValorMostrado(float restante) {
    float v = std::ceil(std::fmod(restante, 60.0f));
    if (v <= 1) v = std::ceil(std::ceil(std::fmod(restante * 100.0f, 100.0f)) * 0.1f) * 0.1f;
    return v;
}

}  // namespace

void CooldawnUI::startCooldawn(float segundos) {
    cooldawnEnd = world().time().time + segundos;
    duracion = segundos;
    cooldawn = true;
    if (btn) btn->setInteractable(false);
    Llenar(0);
}

// The button's own picture shows how much of the wait is gone.
void CooldawnUI::Llenar(float fraccion) {
    if (engine::Button* b = btn.get())
        if (engine::Image* img = b->gameObject().getComponent<engine::Image>()) img->setFillAmount(fraccion);
}

void CooldawnUI::onUpdate() {
    if (!cooldawn) return;
    const double ahora = world().time().time;
    if (cooldawnEnd >= ahora) {
        const float restante = static_cast<float>(cooldawnEnd - ahora);
        if (textCooldawn) textCooldawn->setText(NumberFormat::FloatText(ValorMostrado(restante)));
        Llenar(duracion > 0 ? 1 - restante / duracion : 1);
        return;
    }
    Llenar(1);
    if (textCooldawn) textCooldawn->setText("");
    cooldawn = false;
    if (btn) btn->setInteractable(true);
    world().event(gameObject().name() + " ready");
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::CooldawnUI, "CooldawnUI") {
    using C = gatefall::CooldawnUI;
    t.field("textCooldawn", &C::textCooldawn).field("btn", &C::btn);
    t.op("startCooldawn", &C::startCooldawn);
}
