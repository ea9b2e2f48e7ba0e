#pragma once
// The health of one unit and its bar: the warrior's, an enemy's or the dog's.
#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace engine {
class Image;
class VisualEffect;
}  // namespace engine

namespace gatefall {

class JugabilidadPorVida;

class LogicaVida : public engine::Component {
public:
    float vida = 0;
    float vidaMax = 0;
    engine::Ref<JugabilidadPorVida> jugabilidadPorVida;

    void onDamage(float damage);
    void onHeal(float heal);
    void healPocionHP();
    void ActualizarBarraVida();
    void PorcentajesDeVida();
    void MostrarGameOver();

    void onEnable() override;

    bool powerUp = true;
    bool powerUp2 = true;

private:
    GF_REFLECTED;
    engine::Ref<engine::Image> barraDeVida;
    engine::Ref<engine::VisualEffect> psHealing;
};

}  // namespace gatefall
