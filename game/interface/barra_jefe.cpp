/*
 * Follows one boss at a time through jefe_: each frame drops it once it no longer fights, searches
 * for another at intervals while there is none, and otherwise refreshes the fill.
 */
#include "game/interface/barra_jefe.hpp"

#include <algorithm>
#include <cctype>

#include "engine/scene/world.hpp"
#include "engine/ui/ui.hpp"
#include "game/enemies/logica_enemigo.hpp"

namespace gatefall {

namespace {
// A boss comes out of its pool as its fight starts: looked for a few times a second
// rather than over every object each frame.
constexpr float kBusqueda = 0.25f;
}  // namespace

void BarraJefe::onStart() { Mostrar(false); }

// The hpInicial test also keeps the fill's division in onUpdate away from zero.
bool BarraJefe::Pelea(const LogicaEnemigo& l) const {
    return l.gameObject().activeInHierarchy() && !l.dead && l.hpInicial > 0;
}

void BarraJefe::onUpdate() {
    if (jefe_ && !Pelea(*jefe_)) jefe_ = {};
    if (!jefe_) {
        // Starts at 0, so the first update searches at once. It does not run down while a boss is
        // shown, so after one falls the next search waits the full interval.
        hastaBuscar_ -= world().time().deltaTime;
        if (hastaBuscar_ > 0) {
            Mostrar(false);
            return;
        }
        hastaBuscar_ = kBusqueda;
        // The visit cannot be stopped early, so the jefe_ test skips the rest and the first match
        // wins.
        world().forEachObject([&](engine::GameObject& o) {
            if (jefe_ || std::find(jefes.begin(), jefes.end(), o.name()) == jefes.end()) return;
            if (auto* l = o.getComponent<LogicaEnemigo>(); l && Pelea(*l)) jefe_ = engine::Ref<LogicaEnemigo>(l);
        });
        if (!jefe_) {
            Mostrar(false);
            return;
        }
        // Written only when a boss is picked: an object named "Jaguar" gives the key
        // "boss.jaguar".
        std::string clave = "boss." + jefe_->gameObject().name();
        std::transform(clave.begin(), clave.end(), clave.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (nombre) nombre->setKey(clave);
    }
    // 30 of 120 health fills 0.25; the clamp holds health below zero or above the initial value.
    if (relleno) relleno->setFillAmount(std::clamp(jefe_->hp / jefe_->hpInicial, 0.0f, 1.0f));
    Mostrar(true);
}

const LogicaEnemigo* BarraJefe::Mostrado() const { return jefe_.get(); }

void BarraJefe::Mostrar(bool si) {
    // Called every frame, so it acts only when the state differs.
    if (contenido && contenido->activeSelf() != si) contenido->setActive(si);
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::BarraJefe, "BarraJefe") {
    using B = gatefall::BarraJefe;
    t.field("jefes", &B::jefes).field("contenido", &B::contenido).field("relleno", &B::relleno);
    t.field("nombre", &B::nombre);
}
