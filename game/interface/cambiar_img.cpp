/*
 * Passes a picture name received from an event on to the image assigned in the scene, through the
 * registered imgChange.
 */
#include "game/interface/cambiar_img.hpp"

#include "engine/ui/ui.hpp"

namespace gatefall {

void CambiarImg::imgChange(const std::string& i) {
    if (engine::Image* img = imagen.get()) img->setSprite(i);
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::CambiarImg, "CambiarImg") {
    t.field("imagen", &gatefall::CambiarImg::imagen);
    t.op("imgChange", &gatefall::CambiarImg::imgChange);
}
