/*
 * Exposes an attack's numbers to the scene data and lets an animation event switch the attack's
 * object on.
 */
#include "game/abilities/datos_unidad.hpp"

#include "engine/core/log.hpp"

namespace gatefall {

void DatosUnidad::ActiveObjetoAtaque() {
    // An attack with no linked object is allowed: the event then does nothing and logs nothing.
    if (!ObjAtaque) return;
    ObjAtaque->setActive(true);
    engine::log::debug("atack");
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::DatosUnidad, "DatosUnidad") {
    using D = gatefall::DatosUnidad;
    t.field("nombre", &D::nombre).field("damage", &D::damage).field("damageMax", &D::damageMax);
    t.field("multiplicador", &D::multiplicador).field("probCrit", &D::probCrit).field("dmgCrit", &D::dmgCrit);
    t.field("ControlDeMasas", &D::ControlDeMasas).field("psDeAtaque", &D::psDeAtaque).field("audioHit", &D::audioHit);
    t.field("ObjAtaque", &D::ObjAtaque);
    t.op("ActiveObjetoAtaque", &D::ActiveObjetoAtaque);
}
