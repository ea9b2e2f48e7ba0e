#pragma once
// The card a chest's or a gift's prize is revealed on: the prize's name and what it gives
// at its level written on it, the card framed in its tier's colour, growing and fading in
// over a moment each time it appears.
#include "engine/scene/color.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace engine {
class Image;
class LayoutRect;
class Text;
}  // namespace engine

namespace gatefall {

class Slot;

class TarjetaPremio : public engine::Component {
public:
    engine::Ref<Slot> premio;                 // the slot the prize is copied into
    engine::Ref<engine::Text> nombre;
    engine::Ref<engine::Text> estadisticas;
    engine::Color colorTier1 = engine::Color::white();
    engine::Color colorTier2 = engine::Color::white();  // and every tier above
    float duracion = 0.35f;                    // seconds the card takes to come in

    void onEnable() override;
    void onUpdate() override;

    // How far in the card is, 0 to 1, eased so it settles instead of stopping dead.
    static float Avance(float segundos, float duracion);

private:
    GF_REFLECTED;
    void Escribir();
    void Mostrar(float avance);

    float transcurrido = 0;
    bool medida = false;  // the card's own size, taken at its first showing
    float x0 = 0, y0 = 0, ancho = 0, alto = 0;
};

}  // namespace gatefall
