#pragma once
// The companion dog's health: the collar's bonus at the start of a level, hits from enemy
// attack objects, going down when the health runs out and getting up again by itself,
// at full health, a fixed time later.
#include <string>

#include "engine/core/routine.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace engine {
class Animator;
class Collider;
class Renderer;
}  // namespace engine

namespace gatefall {

class AtacarEnemigo;
class BuscadorDeEnemigos;
class DatosUnidad;
class LogicaVida;
class Persegir;

class DetectarAtaques : public engine::Component {
public:
    engine::Ref<engine::Animator> animator;
    std::string boolAnimacionDead;
    std::string TriggerAnimacionDead;
    float revivirSegundos = 0;
    bool estadoDead = false;
    engine::Ref<engine::Renderer> render;  // blinks on a hit
    std::string blink;                     // material shown during the blink
    std::string materialAnt;               // the renderer's own material, taken at start
    float vidaActual = 0;                  // the designer's value is the base health
    float vidaMaxima = 0;
    float def = 0;                         // percent; the designer's value is the base defence
    engine::Ref<Persegir> persegir;
    engine::Ref<BuscadorDeEnemigos> buscadorEnemigos;
    engine::Ref<AtacarEnemigo> atacarEnemigo;
    engine::Ref<LogicaVida> logicaVida;

    // Adds the equipped collar's health (first stat) and defence (second stat), each
    // times the collar's level, to the base values.
    void AumentarStarts();
    float CacularDamage(const DatosUnidad& datosAtack);
    engine::Routine cambiarColor();
    void MuerteUnidad();
    engine::Routine TemporizadorRevivir();

    void onStart() override;
    void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace gatefall
