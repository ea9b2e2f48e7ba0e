#include "game/interface/tarjeta_premio.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/scene/world.hpp"
#include "engine/ui/ui.hpp"
#include "game/events/number_format.hpp"
#include "game/interface/slot.hpp"

namespace gatefall {

namespace {
constexpr float kEscalaInicial = 0.6f;  // the card starts this big and grows to its size
}  // namespace

float TarjetaPremio::Avance(float segundos, float duracion) {
    if (!(duracion > 0) || !(segundos < duracion)) return 1;
    const float k = std::max(0.0f, segundos / duracion);
    return 1 - (1 - k) * (1 - k) * (1 - k);
}

void TarjetaPremio::onEnable() {
    transcurrido = 0;
    if (engine::LayoutRect* r = gameObject().getComponent<engine::LayoutRect>(); r && !medida) {
        x0 = r->x(), y0 = r->y(), ancho = r->width(), alto = r->height();
        medida = true;
    }
    Escribir();
    Mostrar(Avance(0, duracion));
}

void TarjetaPremio::onUpdate() {
    if (transcurrido >= duracion) return;
    transcurrido += world().time().deltaTime;
    // Written again while it comes in: a gift's prize may be copied in after the card shows.
    Escribir();
    Mostrar(Avance(transcurrido, duracion));
}

void TarjetaPremio::Escribir() {
    const Slot* p = premio.get();
    // A prize slot keeps its own emptiness when a prize is copied in (CopiarPremio): what
    // tells a prize is its name.
    if (!p || p->nombre.empty()) return;
    if (nombre) nombre->setText(p->nombre);
    // What it gives at its level, as the item list writes it.
    const float nivel = static_cast<float>(p->lvl);
    if (estadisticas)
        estadisticas->setText("Lvl: " + std::to_string(p->lvl) + "\n" + p->stat1Name + ": " +
                              NumberFormat::FloatText(nivel * p->stat1) + "\n" + p->stat2Name + ": " +
                              NumberFormat::FloatText(nivel * p->stat2));
}

void TarjetaPremio::Mostrar(float avance) {
    const Slot* p = premio.get();
    const engine::Color tier = p && p->tier >= 2 ? colorTier2 : colorTier1;
    if (engine::Image* img = gameObject().getComponent<engine::Image>())
        img->setColor({tier.r, tier.g, tier.b, tier.a * avance});
    if (engine::LayoutRect* r = gameObject().getComponent<engine::LayoutRect>(); r && medida) {
        // Grown about its centre, so it comes in where it rests.
        const float s = kEscalaInicial + (1 - kEscalaInicial) * avance;
        r->setAnchoredPosition(x0 + ancho * (1 - s) / 2, y0 - alto * (1 - s) / 2);
        r->setSize(ancho * s, alto * s);
    }
    for (engine::Text* t : {nombre.get(), estadisticas.get()}) {
        if (!t) continue;
        engine::Color c = t->color();
        c.a = avance;
        t->setColor(c);
    }
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::TarjetaPremio, "TarjetaPremio") {
    using T = gatefall::TarjetaPremio;
    t.field("premio", &T::premio).field("nombre", &T::nombre).field("estadisticas", &T::estadisticas);
    t.field("colorTier1", &T::colorTier1).field("colorTier2", &T::colorTier2).field("duracion", &T::duracion);
}
