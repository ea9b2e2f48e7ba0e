/*
 * Loads the stored layout and walks the screen's direct children, placing those that have an entry
 * and setting the joystick mode where a Joystick is found. A control without an entry keeps the
 * place, size and colours it has.
 */
#include "game/interface/aplicar_diseno_controles.hpp"

#include "engine/scene/reflection.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/ui.hpp"
#include "game/interface/control_colocable.hpp"
#include "game/interface/diseno_controles.hpp"

namespace gatefall {

void AplicarDisenoControles::onStart() { Aplicar(); }

void AplicarDisenoControles::Aplicar() {
    engine::GameObject* screen = pantalla ? pantalla.get() : gameObject().parent();
    if (!screen) return;
    const DisenoControles diseno = DisenoControles::Cargar(world().store());
    for (auto& child : screen->children()) {
        if (child->destroying() || !DisenoControles::EsControl(child->name())) continue;
        // The temporary takes the control's present rectangle, colours and font as its 100% and
        // scales from them; the result stays on the objects after it is gone.
        if (const ColocacionControl* c = diseno.Control(child->name())) ControlColocable(*child).Aplicar(c);
        if (auto* stick = child->getComponent<engine::Joystick>()) stick->setFloating(diseno.joystickFlotante);
    }
    if (!diseno.PorDefecto()) world().event("controls: the player's layout: " + diseno.Resumen());
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::AplicarDisenoControles, "AplicarDisenoControles") {
    using C = gatefall::AplicarDisenoControles;
    t.field("pantalla", &C::pantalla);
    t.op("Aplicar", &C::Aplicar);
}
