/*
 * Captures a control and the objects under it when constructed, then redraws them at a given
 * place, size and opacity. Aplicar works from the captured values, not the current ones, so calls
 * on the same instance do not add up: 120% followed by 100% gives the captured size again.
 * Colorear merges opacity and highlight, so changing one keeps the other.
 */
#include "game/interface/control_colocable.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/ui.hpp"

namespace gatefall {

namespace {

// The colour a chosen control's picture takes on the settings screen.
constexpr engine::Color kResaltado{1.0f, 0.85f, 0.3f, 1};

// Adds a piece even for an object with no rectangle, image or text; the parts it lacks stay unset
// and are skipped later.
template <class Piezas>
void tomar(engine::GameObject& o, Piezas& piezas) {
    auto& p = piezas.emplace_back();
    if (auto* r = o.getComponent<engine::LayoutRect>()) {
        p.rect = r;
        p.x = r->x(), p.y = r->y(), p.w = r->width(), p.h = r->height();
    }
    if (auto* i = o.getComponent<engine::Image>()) p.imagen = i, p.colorImagen = i->color();
    if (auto* t = o.getComponent<engine::Text>()) p.texto = t, p.colorTexto = t->color(), p.fuente = t->fontSize();
}

}  // namespace

ControlColocable::ControlColocable(engine::GameObject& control) : control_(&control) {
    // The control itself, then everything under it.
    std::vector<engine::GameObject*> pendientes{&control};
    // The control is taken out first and so becomes `piezas_.front()`, which the other methods
    // treat as the control itself.
    while (!pendientes.empty()) {
        engine::GameObject* o = pendientes.back();
        pendientes.pop_back();
        tomar(*o, piezas_);
        for (auto& child : o->children())
            if (!child->destroying()) pendientes.push_back(child.get());
    }
    if (!piezas_.front().rect) piezas_.clear();  // nothing to place without a rectangle
}

ColocacionControl ControlColocable::PorDefecto() const {
    ColocacionControl c;
    if (piezas_.empty()) return c;
    const Pieza& p = piezas_.front();
    c.x = std::round(p.x + p.w / 2);
    // Anchored y falls going down, while a placement's y grows. A rectangle at x 100, y -50, sized
    // 80 by 40, has its centre at 140, 70.
    c.y = std::round(-p.y + p.h / 2);
    return c;
}

void ControlColocable::CentroActual(float& x, float& y) const {
    x = y = 0;
    if (piezas_.empty() || !piezas_.front().rect) return;
    // Reads the live rectangle, unlike PorDefecto, so it sees a drag or a clamp.
    const engine::LayoutRect& r = *piezas_.front().rect;
    x = std::round(r.x() + r.width() / 2);
    y = std::round(-r.y() + r.height() / 2);
}

void ControlColocable::Aplicar(const ColocacionControl* c) {
    if (!Valido()) return;
    const float f = c ? static_cast<float>(c->tamano) / 100.0f : 1.0f;
    opacidad_ = c ? c->opacidad : 100;
    for (std::size_t i = 0; i < piezas_.size(); ++i) {
        Pieza& p = piezas_[i];
        engine::LayoutRect* r = p.rect.get();
        if (!r) continue;
        if (i > 0) {
            // Under the control, everything grows with it from its corner.
            r->setAnchoredPosition(p.x * f, p.y * f);
            r->setSize(p.w * f, p.h * f);
            continue;
        }
        if (!c) {
            r->setAnchoredPosition(p.x, p.y);
            r->setSize(p.w, p.h);
            continue;
        }
        float anchoPantalla = DisenoControles::kAnchoDiseno, altoPantalla = DisenoControles::kAltoDiseno;
        if (engine::GameObject* padre = control_->parent())
            if (const auto* pr = padre->getComponent<engine::LayoutRect>()) {
                anchoPantalla = pr->width();
                altoPantalla = pr->height();
            }
        const float w = p.w * f, h = p.h * f;
        // Turns the centre into a left edge inside the screen: on a width of 1000, a 200 wide
        // control centred at 960 moves from 860 to 800. The inner max keeps the upper bound from
        // going below 0 when the control is wider than the screen.
        const float left = std::clamp(c->x - w / 2, 0.0f, std::max(0.0f, anchoPantalla - w));
        const float top = std::clamp(c->y - h / 2, 0.0f, std::max(0.0f, altoPantalla - h));
        r->place(left, -top, w, h);
    }
    for (Pieza& p : piezas_)
        if (engine::Text* t = p.texto.get()) t->setFontSize(std::max(1, static_cast<int>(std::lround(p.fuente * f))));
    Colorear();
}

void ControlColocable::Resaltar(bool resaltado) {
    resaltado_ = resaltado;
    Colorear();
}

void ControlColocable::Colorear() {
    const float a = static_cast<float>(opacidad_) / 100.0f;
    for (std::size_t i = 0; i < piezas_.size(); ++i) {
        Pieza& p = piezas_[i];
        if (engine::Image* img = p.imagen.get()) {
            engine::Color c = i == 0 && resaltado_ ? kResaltado : p.colorImagen;
            // Alpha comes from the captured colour even when highlighted: 0.8 at 50% opacity gives
            // 0.4.
            c.a = p.colorImagen.a * a;
            img->setColor(c);
        }
        if (engine::Text* t = p.texto.get()) {
            engine::Color c = p.colorTexto;
            c.a *= a;
            t->setColor(c);
        }
    }
}

}  // namespace gatefall
