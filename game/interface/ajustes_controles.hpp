#pragma once
// The menu's settings screen for the game screen's controls. Its own children named as
// the controls (Joystick, BtnAtaque, ...) are a preview of them where the game screen has
// them; each carries a Draggable whose grab chooses it (Elegir) and whose drop keeps
// where it was put (Soltar). The buttons change the chosen control's size and opacity in
// steps within bounds, set the joystick fixed or floating, and bring back the game
// screen's own layout. What changed is written under "controles" when the screen closes
// (Cerrar, or the screen switched off any other way), and only then: a stored text that
// cannot be read stays as it is until the player changes something.
#include <map>
#include <string>

#include "engine/scene/object.hpp"
#include "game/interface/control_colocable.hpp"
#include "game/interface/diseno_controles.hpp"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace gatefall {

class AjustesControles : public engine::Component {
public:
    engine::Ref<engine::Text> txtNombre;    // the chosen control's name
    engine::Ref<engine::Text> txtTamano;    // its size, "120%"
    engine::Ref<engine::Text> txtOpacidad;  // its opacity, "70%"
    // The chosen joystick mode's button is shown chosen (not interactable).
    engine::Ref<engine::Button> btnFijo;
    engine::Ref<engine::Button> btnFlotante;

    // Every time the screen opens: the stored layout on the preview.
    void onEnable() override;
    void onDisable() override;

    void Elegir(const std::string& nombre);
    // The next control, in the layout's order.
    void Siguiente();
    // A preview was put down: its new place is kept.
    void Soltar(const std::string& nombre);
    void Agrandar();
    void Achicar();
    void MasOpacidad();
    void MenosOpacidad();
    void JoystickFijo();
    void JoystickFlotante();
    // The game screen's own layout.
    void Restablecer();
    // Keeps what changed and closes the screen.
    void Cerrar();

    const DisenoControles& Diseno() const { return diseno_; }
    const std::string& Elegido() const { return elegido_; }

private:
    void Preparar();
    void Mostrar();
    void Cambiar(int pasosTamano, int pasosOpacidad);
    // Sets a control's placement (none when it is the control as it came) and shows it.
    void Poner(const std::string& nombre, const ColocacionControl& c);
    void Guardar();

    std::map<std::string, ControlColocable, std::less<>> vistas_;
    bool tomadas_ = false;
    DisenoControles diseno_;
    std::string elegido_ = "Joystick";
    bool cambiado_ = false;
};

}  // namespace gatefall
