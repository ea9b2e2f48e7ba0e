#pragma once
// The screen object of a level's prompts: the dialog panel with its text, the next-map
// panel, and the mission text and button. Interaction places and buttons show, hide and
// fill them.
#include <string>

#include "engine/scene/object.hpp"

namespace engine {
class Text;
}  // namespace engine

namespace gatefall {

class ShowInterfaz : public engine::Component {
public:
    // The first one made; a later one stays as it is, unregistered.
    static engine::Ref<ShowInterfaz> Instance;

    engine::Ref<engine::Text> txtDescripcion;
    engine::Ref<engine::Text> txtMision;
    engine::Ref<engine::Text> txtbtn;
    engine::Ref<engine::GameObject> cuadroDialogo;
    engine::Ref<engine::GameObject> cuadroNextMapa;

    // Nothing happens without a panel.
    void MostrarInterfaz(engine::GameObject* interfaz);
    void OcultarInterfaz(engine::GameObject* interfaz);
    // Each sets its text widget, if there is one.
    void ModificarText(std::string infoText);
    void ModificarTextMision(std::string infoText);
    void ModificarTextBtnMision(std::string infoText);

    void onCreate() override;
};

}  // namespace gatefall
