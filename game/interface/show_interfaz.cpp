/*
 * Owns the level's prompt panels and answers the events that places send. The first instance
 * created registers itself and subscribes to three events: a place in reach, a dialog to show and
 * the next-map panel. Each handler changes the widgets, with panels going through MostrarInterfaz.
 * Buttons can also call the show, hide and text methods directly, or ask for the dialog of the
 * place in reach.
 */
#include "game/interface/show_interfaz.hpp"

#include <utility>

#include "engine/locale/localization.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/ui.hpp"
#include "game/events/narration.hpp"
#include "game/map/show_interactable_btn.hpp"

namespace gatefall {

engine::Single<ShowInterfaz> ShowInterfaz::Instance;

namespace {
void Poner(engine::Text* texto, std::string valor) {
    if (texto) texto->setText(std::move(valor));
}
}  // namespace

namespace {
constexpr int kIngles = 0;
constexpr int kEspanol = 1;
}  // namespace

void ShowInterfaz::onCreate() {
    // Leaving before the subscriptions keeps a second screen deaf to the events, so one dialog is
    // not shown and reported twice.
    if (Instance) return;
    Instance = this;
    // The level's places tell the screen what to show; only the registered screen answers,
    // and none once it is gone.
    engine::World& w = world();
    // The subscriptions are kept in oidos_, as the handlers capture this and have to be tied to
    // the component's life.
    oidos_.push_back(Listen<events::PlaceInReach>(w, [this](const events::PlaceInReach& e) {
        if (Instance.get() != this) return;
        if (engine::Button* b = btnInteractuar.get()) b->setInteractable(e.inside);
    }));
    oidos_.push_back(Listen<events::PlaceDialog>(w, [this](const events::PlaceDialog& e) {
        if (Instance.get() != this) return;
        // The event carries both texts and the choice is made on arrival. A language that is
        // neither of the two leaves the old text in place.
        const int idioma = world().system<engine::Localization>().selectedIndex();
        if (engine::Text* descripcion = txtDescripcion.get()) {
            if (idioma == kIngles) descripcion->setText(e.english);
            else if (idioma == kEspanol) descripcion->setText(e.spanish);
        }
        // The text is set before the panel opens, so the panel does not appear with the previous
        // place's words.
        MostrarInterfaz(cuadroDialogo.get());
        const engine::Text* descripcion = txtDescripcion.get();
        world().event(e.place + " dialog: " + (descripcion ? descripcion->text() : std::string()));
    }));
    oidos_.push_back(Listen<events::NextMapPanel>(w, [this](const events::NextMapPanel&) {
        if (Instance.get() != this) return;
        MostrarInterfaz(cuadroNextMapa.get());
    }));
}

void ShowInterfaz::MostrarInterfaz(engine::GameObject* interfaz) {
    if (!interfaz) return;
    // Tested before setActive, since afterwards the old state is lost. Showing a panel that is
    // already active adds no event.
    if (!interfaz->activeSelf()) world().event(interfaz->name() + " shown");
    interfaz->setActive(true);
}

void ShowInterfaz::OcultarInterfaz(engine::GameObject* interfaz) {
    if (!interfaz) return;
    if (interfaz->activeSelf()) world().event(interfaz->name() + " hidden");
    interfaz->setActive(false);
}

void ShowInterfaz::ModificarText(std::string infoText) { Poner(txtDescripcion.get(), std::move(infoText)); }

void ShowInterfaz::ModificarTextMision(std::string infoText) { Poner(txtMision.get(), std::move(infoText)); }

void ShowInterfaz::ModificarTextBtnMision(std::string infoText) { Poner(txtbtn.get(), std::move(infoText)); }

}  // namespace gatefall

namespace gatefall {

void ShowInterfaz::MostrarDialogoDelLugar() {
    for (ShowInteractableBtn* lugar : world().findObjectsOfType<ShowInteractableBtn>()) {
        // Both tests are needed: interactuando is a stored flag, and it can still be true on a
        // place that has been disabled or whose object is inactive.
        if (!lugar->interactuando || !lugar->isActiveAndEnabled()) continue;
        lugar->MostrarCuadroDialogo();
        // Only the first match speaks. With two places in reach, the order of the search decides
        // which one.
        return;
    }
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::ShowInterfaz, "ShowInterfaz") {
    using S = gatefall::ShowInterfaz;
    t.field("txtDescripcion", &S::txtDescripcion).field("txtMision", &S::txtMision).field("txtbtn", &S::txtbtn);
    t.field("cuadroDialogo", &S::cuadroDialogo).field("cuadroNextMapa", &S::cuadroNextMapa);
    t.field("btnInteractuar", &S::btnInteractuar);
    t.op("MostrarInterfaz", &S::MostrarInterfaz).op("OcultarInterfaz", &S::OcultarInterfaz);
    t.op("ModificarText", &S::ModificarText).op("ModificarTextMision", &S::ModificarTextMision);
    t.op("ModificarTextBtnMision", &S::ModificarTextBtnMision).op("MostrarDialogoDelLugar", &S::MostrarDialogoDelLugar);
}
