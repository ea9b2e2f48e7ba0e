#pragma once
// The three-hit combo's input latch, read by the hooks on the warrior's animation states.
#include "engine/scene/object.hpp"
#include "engine/scene/world_local.hpp"

namespace gatefall {

class ComboManager : public engine::Component {
public:
    // The newest combo latch; a later one replaces an earlier one.
    static engine::Single<ComboManager> instance;

    bool canReciveInput = true;
    bool inputRecive = false;
    bool reciveTecladoInput = false;

    void AtaqueBasico();
    void Attack();
    void InputManager();
    void StadoAtaque(bool stado);

    void onCreate() override;
    void onUpdate() override;
};

}  // namespace gatefall
