#pragma once
// One control of a screen as the player's layout changes it: the control's object and
// every object under it, with the rectangles, colours and text sizes they had when it was
// taken, so a placement is always put on the control as it came, never on one changed
// before.
#include <vector>

#include "engine/scene/color.hpp"
#include "engine/scene/object.hpp"
#include "game/interface/diseno_controles.hpp"

namespace engine {
class Image;
class LayoutRect;
class Text;
}  // namespace engine

namespace gatefall {

class ControlColocable {
public:
    ControlColocable() = default;
    // Takes the control as it is now.
    explicit ControlColocable(engine::GameObject& control);

    engine::GameObject* Objeto() const { return control_.get(); }
    bool Valido() const { return control_ && !piezas_.empty(); }

    // Puts the control where `c` says: its middle at (x, y), its size and everything
    // under it scaled by tamano, its pictures and texts at opacidad; held inside its
    // screen (the parent's rectangle, else the design size), so a bigger control at an
    // edge stays whole. Null: the control as it came.
    void Aplicar(const ColocacionControl* c);
    // The control as it came: its middle, full size, fully opaque.
    ColocacionControl PorDefecto() const;
    // Its middle where it is now, whole pixels.
    void CentroActual(float& x, float& y) const;
    // Marks the control as the one chosen (its picture in the chosen colour), or not.
    void Resaltar(bool resaltado);

private:
    struct Pieza {
        engine::Ref<engine::LayoutRect> rect;
        float x = 0, y = 0, w = 0, h = 0;
        engine::Ref<engine::Image> imagen;
        engine::Color colorImagen;
        engine::Ref<engine::Text> texto;
        engine::Color colorTexto;
        int fuente = 0;
    };
    void Colorear();

    engine::Ref<engine::GameObject> control_;
    std::vector<Pieza> piezas_;  // the control first
    int opacidad_ = 100;
    bool resaltado_ = false;
};

}  // namespace gatefall
