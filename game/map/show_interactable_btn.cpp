/*
 * Tracks whether a tagged object is inside the place's trigger volume and passes that on to a
 * button or to the screen. Texts are filled in at creation, entering and leaving switch the
 * button, and the two Mostrar methods send events for the dialog or the next-map panel.
 */
#include "game/map/show_interactable_btn.hpp"

#include "engine/audio/audio_clip.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/ui.hpp"
#include "game/events/narration.hpp"
#include "game/sound/controlador_sonido.hpp"

namespace gatefall {

namespace {
// Table indices passed to Localization; they match the locales that choose the dialog language.
constexpr int kIngles = 0;
constexpr int kEspanol = 1;
}  // namespace

void ShowInteractableBtn::onCreate() {
    // Without a key, the texts set on the place itself stay in use.
    if (claveDialogo.empty()) return;
    engine::Localization& idiomas = world().system<engine::Localization>();
    // The key was checked against every table when the place was loaded.
    if (const engine::StringTable* ingles = idiomas.table(kIngles))
        if (const std::string* s = ingles->find(claveDialogo.value)) textIngles = *s;
    // Each language is looked up on its own, so a missing table or entry leaves just that field as
    // it was.
    if (const engine::StringTable* espanol = idiomas.table(kEspanol))
        if (const std::string* s = espanol->find(claveDialogo.value)) text = *s;
}

void ShowInteractableBtn::Boton(bool dentro) {
    // A button of the place's own takes precedence; the event goes out only when none is set.
    if (btn) btn->setInteractable(dentro);
    else Tell(world(), events::PlaceInReach{dentro});
}

void ShowInteractableBtn::onTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().compareTag(tagInteractable)) return;
    // The flag keeps the message to the first of several colliders entering, while the button and
    // the sound are handled at each entry.
    if (!interactuando) world().event(gameObject().name() + " can be used");
    interactuando = true;
    Boton(true);
    if (audioFondo)
        if (ControladorSonido* sonido = ControladorSonido::Instance.get()) sonido->EjecutarSonido(audioFondo, 1, 1);
}

void ShowInteractableBtn::onTriggerExit(engine::Collider& other) {
    if (!other.gameObject().compareTag(tagInteractable)) return;
    if (interactuando) world().event(gameObject().name() + " out of reach");
    interactuando = false;
    Boton(false);
}

void ShowInteractableBtn::MostrarCuadroDialogo() { Tell(world(), events::PlaceDialog{gameObject().name(), text, textIngles}); }

void ShowInteractableBtn::MostrarNextMapa() { Tell(world(), events::NextMapPanel{}); }

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::ShowInteractableBtn, "ShowInteractableBtn") {
    using S = gatefall::ShowInteractableBtn;
    t.field("tagInteractable", &S::tagInteractable).field("btn", &S::btn).field("interactuando", &S::interactuando);
    t.field("text", &S::text).field("textIngles", &S::textIngles).field("audioFondo", &S::audioFondo);
    t.field("claveDialogo", &S::claveDialogo);
    // Registered by name, as nothing in this class calls these two itself.
    t.op("MostrarCuadroDialogo", &S::MostrarCuadroDialogo).op("MostrarNextMapa", &S::MostrarNextMapa);
}
