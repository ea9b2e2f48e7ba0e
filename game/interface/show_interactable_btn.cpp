/*
 * Makes a place usable while a collider with the right tag is inside its trigger, and opens the
 * dialog or next-map panel on request. Entering and leaving set interactuando and switch the
 * interaction button together. The dialog texts are filled at creation, in both languages, and the
 * one to show is picked when the panel opens. The panels belong to the registered ShowInterfaz;
 * without one, the show methods do nothing.
 */
#include "game/interface/show_interactable_btn.hpp"

#include "engine/audio/audio_clip.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/ui.hpp"
#include "game/interface/show_interfaz.hpp"
#include "game/sound/controlador_sonido.hpp"

namespace gatefall {

namespace {
// These are positions in the localization system's language order, used both to fetch the tables
// and to compare with the selected language, so they must follow that order.
constexpr int kIngles = 0;
constexpr int kEspanol = 1;
}  // namespace

void ShowInteractableBtn::onCreate() {
    // A place without a key keeps the texts set in its own fields. With a key, a text found in a
    // table replaces the field, and one not found leaves it alone.
    if (claveDialogo.empty()) return;
    engine::Localization& idiomas = world().system<engine::Localization>();
    // The key was checked against every table when the place was loaded.
    if (const engine::StringTable* ingles = idiomas.table(kIngles))
        if (const std::string* s = ingles->find(claveDialogo.value)) textIngles = *s;
    if (const engine::StringTable* espanol = idiomas.table(kEspanol))
        if (const std::string* s = espanol->find(claveDialogo.value)) text = *s;
}

engine::Button* ShowInteractableBtn::Boton() const {
    // The place's own button wins; the screen's shared button is the fallback. The result is null
    // when neither exists, so callers test it.
    if (btn) return btn.get();
    ShowInterfaz* interfaz = ShowInterfaz::Instance.get();
    return interfaz ? interfaz->btnInteractuar.get() : nullptr;
}

void ShowInteractableBtn::onTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().compareTag(tagInteractable)) return;
    // Reported only on the change from out of reach to in reach, so a second matching collider
    // adds no event. The button and the sound below do not depend on that change.
    if (!interactuando) world().event(gameObject().name() + " can be used");
    interactuando = true;
    if (engine::Button* b = Boton()) b->setInteractable(true);
    if (audioFondo)
        if (ControladorSonido* sonido = ControladorSonido::Instance.get()) sonido->EjecutarSonido(audioFondo, 1, 1);
}

void ShowInteractableBtn::onTriggerExit(engine::Collider& other) {
    if (!other.gameObject().compareTag(tagInteractable)) return;
    if (interactuando) world().event(gameObject().name() + " out of reach");
    interactuando = false;
    if (engine::Button* b = Boton()) b->setInteractable(false);
}

void ShowInteractableBtn::MostrarCuadroDialogo() {
    ShowInterfaz* interfaz = ShowInterfaz::Instance.get();
    if (!interfaz) return;
    // Read at each opening, so a language changed during play applies to the next dialog.
    const int idioma = world().system<engine::Localization>().selectedIndex();
    if (engine::Text* descripcion = interfaz->txtDescripcion.get()) {
        // With any other language index the widget keeps the text it had, and the panel still
        // opens.
        if (idioma == kIngles) descripcion->setText(textIngles);
        else if (idioma == kEspanol) descripcion->setText(text);
    }
    interfaz->MostrarInterfaz(interfaz->cuadroDialogo.get());
    const engine::Text* descripcion = interfaz->txtDescripcion.get();
    // The text is read back from the widget, so the event records what is really on screen, or
    // nothing when there is no widget.
    world().event(gameObject().name() + " dialog: " + (descripcion ? descripcion->text() : std::string()));
}

void ShowInteractableBtn::MostrarNextMapa() {
    ShowInterfaz* interfaz = ShowInterfaz::Instance.get();
    if (!interfaz) return;
    interfaz->MostrarInterfaz(interfaz->cuadroNextMapa.get());
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::ShowInteractableBtn, "ShowInteractableBtn") {
    using S = gatefall::ShowInteractableBtn;
    t.field("tagInteractable", &S::tagInteractable).field("btn", &S::btn).field("interactuando", &S::interactuando);
    t.field("text", &S::text).field("textIngles", &S::textIngles).field("audioFondo", &S::audioFondo);
    t.field("claveDialogo", &S::claveDialogo);
    t.op("MostrarCuadroDialogo", &S::MostrarCuadroDialogo).op("MostrarNextMapa", &S::MostrarNextMapa);
}
