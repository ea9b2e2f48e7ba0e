#pragma once
// Puts the player's layout of the controls (DisenoControles, under "controles") on a
// level's game screen as the level starts: each control the player moved, resized or
// made see-through, and the joystick fixed or floating. Sits on an object of the game
// screen; the controls are the screen's own children of the layout's names (its parent,
// unless `pantalla` names another screen). A layout other than the game screen's own is
// narrated once: "controls: the player's layout: ...".
#include "engine/scene/object.hpp"

namespace gatefall {

class AplicarDisenoControles : public engine::Component {
public:
    engine::Ref<engine::GameObject> pantalla;

    void onStart() override;
    // Reads the stored layout again and puts it on the screen.
    void Aplicar();
};

}  // namespace gatefall
