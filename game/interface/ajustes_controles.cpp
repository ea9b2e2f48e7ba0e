/*
 * Edits one DisenoControles held in memory and shows the result on the preview controls at once.
 * Preparar loads the stored layout when the screen is switched on; Poner, the joystick setters and
 * Restablecer change it and raise `cambiado_`, and Guardar writes it if that flag is up. `vistas_`
 * holds the previews by name, while `diseno_` holds the placements, with no entry for a control
 * put back to its built state. `elegido_` names the control that the size and opacity steps act
 * on.
 */
#include "game/interface/ajustes_controles.hpp"

#include <algorithm>

#include "engine/scene/reflection.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/ui.hpp"

namespace gatefall {

namespace {

// The string-table key of each control's name, in the layout's order.
constexpr std::pair<std::string_view, const char*> kNombres[] = {
    {"Joystick", "controls.name.joystick"}, {"BtnAtaque", "controls.name.attack"},
    {"BtnDash", "controls.name.dash"},      {"BtnCuadrado", "controls.name.square"},
    {"BtnTriangulo", "controls.name.triangle"}, {"BtnCirculo", "controls.name.circle"},
    {"BtnPocion", "controls.name.potion"},
};
// Compares counts, so a control added to the layout without a row here fails to build. Spelling is
// not checked: Mostrar leaves the name text unchanged when no row matches.
static_assert(std::size(kNombres) == DisenoControles::kControles.size());

std::string porcentaje(int p) { return std::to_string(p) + "%"; }

}  // namespace

void AjustesControles::Preparar() {
    // Must come before the first Aplicar and run once: ControlColocable takes what it finds as the
    // default, so a later capture would turn the player's layout into the default.
    if (!tomadas_) {
        // The preview as the screen was built is the game screen's own layout.
        for (auto& child : gameObject().children())
            if (!child->destroying() && DisenoControles::EsControl(child->name()))
                vistas_.emplace(child->name(), ControlColocable(*child));
        tomadas_ = true;
    }
    diseno_ = DisenoControles::Cargar(world().store());
    // A placement for a control the preview lacks is kept as it is, never shown.
    for (auto& [nombre, vista] : vistas_) vista.Aplicar(diseno_.Control(nombre));
    cambiado_ = false;
    Mostrar();
}

void AjustesControles::onEnable() { Preparar(); }

void AjustesControles::onDisable() { Guardar(); }

void AjustesControles::Guardar() {
    // Lowering the flag after the write makes a further call do nothing, as when Cerrar saves and
    // onDisable then calls this again.
    if (!cambiado_) return;
    diseno_.Guardar(world().store());
    cambiado_ = false;
    world().event("controls: layout kept: " + diseno_.Resumen());
}

void AjustesControles::Mostrar() {
    for (auto& [nombre, vista] : vistas_) vista.Resaltar(nombre == elegido_);
    const ControlColocable* vista = nullptr;
    if (auto it = vistas_.find(elegido_); it != vistas_.end()) vista = &it->second;
    const ColocacionControl* c = diseno_.Control(elegido_);
    // The player's placement comes first, then the preview's built state, then a default-built
    // placement if the chosen control has no preview.
    const ColocacionControl actual = c ? *c : vista ? vista->PorDefecto() : ColocacionControl{};
    if (txtNombre)
        for (auto& [nombre, key] : kNombres)
            if (nombre == elegido_) txtNombre->setKey(key);
    if (txtTamano) txtTamano->setText(porcentaje(actual.tamano));
    if (txtOpacidad) txtOpacidad->setText(porcentaje(actual.opacidad));
    if (btnFijo) btnFijo->setInteractable(diseno_.joystickFlotante);
    if (btnFlotante) btnFlotante->setInteractable(!diseno_.joystickFlotante);
}

void AjustesControles::Elegir(const std::string& nombre) {
    // Together with Soltar, which takes names from `vistas_`, this keeps `elegido_` a name of the
    // layout.
    if (!DisenoControles::EsControl(nombre)) return;
    elegido_ = nombre;
    Mostrar();
}

void AjustesControles::Siguiente() {
    const auto& lista = DisenoControles::kControles;
    auto it = std::find(lista.begin(), lista.end(), elegido_);
    // Wraps round: with seven controls, the last has index 6 and (6 + 1) % 7 gives 0. A name not
    // in the list also starts at 0.
    const std::size_t i = it == lista.end() ? 0 : static_cast<std::size_t>(it - lista.begin() + 1) % lista.size();
    Elegir(std::string(lista[i]));
}

void AjustesControles::Poner(const std::string& nombre, const ColocacionControl& c) {
    auto it = vistas_.find(nombre);
    if (it == vistas_.end()) return;
    // Applied before the centre is read back, since Aplicar pushes the control inside the screen.
    // One 200 wide asked to centre at x 50 is drawn from 0 to 200, so 100 is what gets stored.
    it->second.Aplicar(&c);
    // Held inside the screen, a bigger control at an edge is kept where it is drawn.
    ColocacionControl puesto = c;
    it->second.CentroActual(puesto.x, puesto.y);
    // A placement equal to the built one is dropped, so the control counts as untouched.
    if (puesto == it->second.PorDefecto()) diseno_.controles.erase(nombre);
    else diseno_.controles[nombre] = puesto;
    cambiado_ = true;
    Mostrar();
}

void AjustesControles::Soltar(const std::string& nombre) {
    auto it = vistas_.find(nombre);
    if (it == vistas_.end()) return;
    // Size and opacity come from the placement in force; the centre is then taken from where the
    // drag left the rectangle.
    ColocacionControl c = diseno_.Control(nombre) ? *diseno_.Control(nombre) : it->second.PorDefecto();
    it->second.CentroActual(c.x, c.y);
    elegido_ = nombre;
    Poner(nombre, c);
    // Read again because Poner may have moved the control back inside the screen; the event tells
    // the final place.
    it->second.CentroActual(c.x, c.y);
    world().event("controls: " + nombre + " moved to " + std::to_string(static_cast<int>(c.x)) + "," +
                  std::to_string(static_cast<int>(c.y)));
}

// Steps are signed counts, multiplied by the step size and held within the bounds. When neither
// value moves, it returns before Poner, so `cambiado_` stays as it was and no write is caused.
void AjustesControles::Cambiar(int pasosTamano, int pasosOpacidad) {
    auto it = vistas_.find(elegido_);
    if (it == vistas_.end()) return;
    ColocacionControl c = diseno_.Control(elegido_) ? *diseno_.Control(elegido_) : it->second.PorDefecto();
    const ColocacionControl antes = c;
    c.tamano = std::clamp(c.tamano + pasosTamano * DisenoControles::kPasoTamano, DisenoControles::kTamanoMin,
                          DisenoControles::kTamanoMax);
    c.opacidad = std::clamp(c.opacidad + pasosOpacidad * DisenoControles::kPasoOpacidad,
                            DisenoControles::kOpacidadMin, DisenoControles::kOpacidadMax);
    if (c.tamano == antes.tamano && c.opacidad == antes.opacidad) return;  // at a bound already
    Poner(elegido_, c);
    world().event("controls: " + elegido_ + " size " + porcentaje(c.tamano) + " opacity " + porcentaje(c.opacidad));
}

void AjustesControles::Agrandar() { Cambiar(1, 0); }
void AjustesControles::Achicar() { Cambiar(-1, 0); }
void AjustesControles::MasOpacidad() { Cambiar(0, 1); }
void AjustesControles::MenosOpacidad() { Cambiar(0, -1); }

void AjustesControles::JoystickFijo() {
    // Pressing the mode already in force must not raise `cambiado_`, or closing would write an
    // unchanged layout.
    if (!diseno_.joystickFlotante) return;
    diseno_.joystickFlotante = false;
    cambiado_ = true;
    Mostrar();
    world().event("controls: fixed joystick");
}

void AjustesControles::JoystickFlotante() {
    if (diseno_.joystickFlotante) return;
    diseno_.joystickFlotante = true;
    cambiado_ = true;
    Mostrar();
    world().event("controls: floating joystick");
}

void AjustesControles::Restablecer() {
    // Drops the placements and the joystick mode together; the null passed to Aplicar brings back
    // the captured state. The chosen control stays chosen.
    diseno_ = {};
    for (auto& [nombre, vista] : vistas_) vista.Aplicar(nullptr);
    cambiado_ = true;
    Mostrar();
    world().event("controls: the game screen's own layout");
}

void AjustesControles::Cerrar() {
    Guardar();
    gameObject().setActive(false);
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::AjustesControles, "AjustesControles") {
    using C = gatefall::AjustesControles;
    t.field("txtNombre", &C::txtNombre).field("txtTamano", &C::txtTamano).field("txtOpacidad", &C::txtOpacidad);
    t.field("btnFijo", &C::btnFijo).field("btnFlotante", &C::btnFlotante);
    t.op("Elegir", &C::Elegir).op("Siguiente", &C::Siguiente).op("Soltar", &C::Soltar);
    t.op("Agrandar", &C::Agrandar).op("Achicar", &C::Achicar);
    t.op("MasOpacidad", &C::MasOpacidad).op("MenosOpacidad", &C::MenosOpacidad);
    t.op("JoystickFijo", &C::JoystickFijo).op("JoystickFlotante", &C::JoystickFlotante);
    t.op("Restablecer", &C::Restablecer).op("Cerrar", &C::Cerrar);
}
