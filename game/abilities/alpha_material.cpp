#include "game/abilities/alpha_material.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/render.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/world.hpp"

namespace gatefall {

void AlphaMaterial::onCreate() {
    if (!render) return;
    material = render->material();
    initialColor = render->color();
}

void AlphaMaterial::onEnable() {
    timeStart = world().time().time;
    durationEnd = timeStart + duration;
    Pintar(0);
    primeraMitad = true;
}

// Alpha moves in steps of 0.02. The fade-in reaches full alpha at half time; the fade-out
// counts the real seconds left (twice the seconds left), so it mirrors the fade-in only
// for a duration of 1: a longer effect stays opaque until its last half second.
void AlphaMaterial::onUpdate() {
    const double now = world().time().time;
    double a = 0;
    if (durationEnd >= now) {
        if (primeraMitad) {
            const double largo = durationEnd - timeStart;
            const double parte = largo > 0 ? (now - timeStart) / largo : 1;
            a = std::ceil(parte * 100) * 0.02;
            if (a >= 1) primeraMitad = false;
        } else {
            a = std::ceil((durationEnd - now) * 100) * 0.02;
        }
    }
    Pintar(a);
}

// A colour channel ends at 1: the steps above 1 of a long fade-out show as opaque.
void AlphaMaterial::Pintar(double alpha) {
    if (!render) return;
    engine::Color c = initialColor;
    c.a = static_cast<float>(std::clamp(alpha, 0.0, 1.0));
    render->setColor(c);
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::AlphaMaterial, "AlphaMaterial") {
    t.field("duration", &gatefall::AlphaMaterial::duration).field("render", &gatefall::AlphaMaterial::render);
}
