/*
 * Gives a pooled object back to its pool, after a timer or on request, and forwards text to its
 * floating label. Both timed paths run Autodestruir and end in DesactivarObj, which calls the
 * handler stored by DesactivarObjeto. That handler must therefore be set before the first return.
 */
#include "game/abilities/autodes_truccion.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/reflection.hpp"
#include "game/abilities/text_flotante.hpp"

namespace gatefall {

void AutodesTruccion::onEnable() {
    if (automatica) startRoutine(Autodestruir());
}

engine::Routine AutodesTruccion::Autodestruir() {
    co_await engine::waitSeconds(timeDestruccion);
    DesactivarObj();
}

// Adds a wait without replacing one already running: with automatica on, the earlier of the two
// gives the object back.
void AutodesTruccion::IniciarAutodestruccion() { startRoutine(Autodestruir()); }

void AutodesTruccion::DesactivarObjeto(std::function<void(AutodesTruccion&)> desactivarAccionP) {
    desactivarAccion = std::move(desactivarAccionP);
}

void AutodesTruccion::DesactivarObj() {
    // Only pooled objects have a give-back operation; anything else would be lost in play.
    if (!desactivarAccion) {
        engine::log::error("AutodesTruccion on " + gameObject().path() + " belongs to no pool");
        return;
    }
    desactivarAccion(*this);
}

void AutodesTruccion::TextFlotante(const std::string& txt) {
    if (textFlotante) textFlotante->IniciarTextFlotante(txt);
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::AutodesTruccion, "AutodesTruccion") {
    using A = gatefall::AutodesTruccion;
    t.field("automatica", &A::automatica).field("timeDestruccion", &A::timeDestruccion).field("pool", &A::pool);
    t.field("textFlotante", &A::textFlotante);
    t.op("IniciarAutodestruccion", &A::IniciarAutodestruccion).op("DesactivarObj", &A::DesactivarObj);
    t.op("TextFlotante", &A::TextFlotante);
}
