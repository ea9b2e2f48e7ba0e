#pragma once
// One chest of the chest shop: its price, its list of possible prizes and its own buy
// button. Buying takes the price from the saved coins, draws a prize (every entry of the
// list as likely as the next, so one listed twice comes up twice as often), stores it in
// the inventory at level 1 and reveals it a second later. A chest can be locked until the
// player has unlocked map 17: it then shows a padlock and cannot be bought.
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/routine.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace gatefall {

class Inventario;
class Slot;

class LoteriaCofre : public engine::Component {
public:
    // Designer settings, in declaration order; the prize slot's contents are the last prize.
    float costo = 0;
    engine::Ref<engine::Text> txtMonedas;
    engine::Ref<Slot> slot;
    engine::Ref<engine::GameObject> espiral;
    engine::Ref<engine::GameObject> brillo;
    engine::Ref<Inventario> inventario;
    std::vector<engine::Ref<Slot>> objetosPosibles;
    engine::Ref<engine::GameObject> aviso;
    bool bloqueoLvl = false;
    engine::Ref<engine::Button> btnComprar;
    engine::Ref<engine::GameObject> imgCandado;
    engine::Ref<engine::GameObject> avisoBloqueo;
    std::shared_ptr<const engine::AudioClip> audioC;

    void CobrarCofre();
    void OpenCofre();
    void ActualizarCandados();
    engine::Routine MostrarItem();

    void onEnable() override;
};

}  // namespace gatefall
