#pragma once
// The screen object of a level's prompts: the dialog panel with its text, the next-map
// panel, and the mission text and button. Interaction places and buttons show, hide and
// fill them.
#include <string>
#include <vector>

#include "engine/core/event_log.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/world_local.hpp"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace gatefall {

class ShowInterfaz : public engine::Component {
public:
    // The first one made; a later one stays as it is, unregistered.
    static engine::Single<ShowInterfaz> Instance;

    engine::Ref<engine::Text> txtDescripcion;
    engine::Ref<engine::Text> txtMision;
    engine::Ref<engine::Text> txtbtn;
    engine::Ref<engine::GameObject> cuadroDialogo;
    engine::Ref<engine::GameObject> cuadroNextMapa;
    // Optional: the screen's interaction button, for places that cannot name it (those
    // the maze makes from templates); such a place lights it while the warrior is inside.
    engine::Ref<engine::Button> btnInteractuar;

    // Nothing happens without a panel.
    void MostrarInterfaz(engine::GameObject* interfaz);
    void OcultarInterfaz(engine::GameObject* interfaz);
    // Each sets its text widget, if there is one.
    void ModificarText(std::string infoText);
    void ModificarTextMision(std::string infoText);
    void ModificarTextBtnMision(std::string infoText);
    // For a screen button shared by places that a level's maze makes as it plays, which
    // the button cannot name: shows the dialog of the place the warrior stands in, if any.
    void MostrarDialogoDelLugar();

    void onCreate() override;

private:
    std::vector<engine::Subscription> oidos_;
};

}  // namespace gatefall
