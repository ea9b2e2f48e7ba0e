#pragma once
// The game screen of a level: joystick, attack, dash and skill buttons, health bar,
// potion and lives counters, game-over panel, pause.
#include <vector>

#include "engine/core/event_log.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/world_local.hpp"

namespace engine {
class Button;
class Image;
class Joystick;
class Text;
}  // namespace engine

namespace gatefall {

class ConsumiblesInterFaz;
class CooldawnUI;
class Inventario;
class MonedasInterfaz;

class ControladorCanvas : public engine::Component {
public:
    static engine::Single<ControladorCanvas> Instance;

    engine::Ref<CooldawnUI> cooldawnDashUI;
    engine::Ref<CooldawnUI> cooldawnCuadradoUI;
    engine::Ref<CooldawnUI> cooldawnTrianguloUI;
    engine::Ref<CooldawnUI> cooldawnCirculoUI;
    engine::Ref<engine::Joystick> joystick;
    engine::Ref<engine::Text> txtNumVidas;
    engine::Ref<engine::Image> barraDeVida;
    engine::Ref<engine::Text> txtNumPociones;
    engine::Ref<engine::Button> btnPocionHP;
    engine::Ref<ConsumiblesInterFaz> pociones;
    engine::Ref<engine::GameObject> gameOver;
    engine::Ref<engine::Button> btnRevivir;
    engine::Ref<engine::Button> btnAnuncio;
    // The in-level inventory grid, which takes in pickups, and the coin counter.
    engine::Ref<Inventario> inventarioGame;
    engine::Ref<MonedasInterfaz> uiMonedas;

    void BtnAtackBasic();
    void BtnDashPj();
    void BtnCuadrado();
    void BtnTriangulo();
    void BtnCirculo();
    void BtnRevivir();
    void BtnPotion();
    void PausarGame();
    void QuitarPausaGame();

    void onCreate() override;

private:
    // The warrior and the enemies tell what happened; the screen keeps up by listening.
    void Escuchar();
    std::vector<engine::Subscription> oidos_;
};

}  // namespace gatefall
