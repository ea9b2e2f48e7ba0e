#pragma once
// A place in a level the warrior can use (a gate, a sign, the exit to the next map): its
// trigger volume makes the interaction button clickable while the warrior stands inside,
// and the place shows its dialog text in the current language or the next-map panel on
// the scene's prompt screen (ShowInterfaz), which it tells rather than calls.
//
// The dialog is given in both languages, `text` in Spanish and `textIngles` in English,
// or by `claveDialogo`, a key of the string tables whose English and Spanish texts fill
// those two fields when the place is made.
#include <memory>
#include <string>

#include "engine/locale/localization.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace engine {
class AudioClip;
class Button;
class Collider;
}  // namespace engine

namespace gatefall {

class ShowInteractableBtn : public engine::Component {
public:
    std::string tagInteractable = "Player";
    engine::Ref<engine::Button> btn;
    // The object tagged tagInteractable is inside the volume. Cleared by the first of its
    // colliders that leaves, even when another one is still inside.
    bool interactuando = false;

    // English at locale 0 and Spanish at locale 1 go into the screen's dialog text; with
    // any other locale the text stays as it was. The dialog panel is shown either way.
    void MostrarCuadroDialogo();
    void MostrarNextMapa();

    void onCreate() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

private:
    // Lights or puts out `btn`, or else has the screen's own interaction button lit.
    void Boton(bool dentro);
    GF_REFLECTED;
    std::string text;
    std::string textIngles;
    std::shared_ptr<const engine::AudioClip> audioFondo;
    engine::StringKey claveDialogo;
};

}  // namespace gatefall
