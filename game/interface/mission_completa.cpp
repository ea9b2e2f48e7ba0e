/*
 * Keeps a flag that starts false and is only ever set to true, and copies it to the panel's active
 * state on request. Reporting the objective alone changes nothing on screen until CompletarMission
 * runs.
 */
#include "game/interface/mission_completa.hpp"

#include "engine/scene/reflection.hpp"
#include "engine/scene/world.hpp"

namespace gatefall {

void MissionCompleta::objetivoRealizado() {
    if (!missionTerminada) world().event(gameObject().name() + " objective done");
    missionTerminada = true;
}

void MissionCompleta::CompletarMission() {
    engine::GameObject* cuadro = cuadroMission.get();
    if (!cuadro) return;
    // Tested before setActive, so an event is sent only when the panel really switches.
    if (cuadro->activeSelf() != missionTerminada)
        world().event(cuadro->name() + (missionTerminada ? " shown" : " hidden"));
    cuadro->setActive(missionTerminada);
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::MissionCompleta, "MissionCompleta") {
    using M = gatefall::MissionCompleta;
    t.field("cuadroMission", &M::cuadroMission);
    t.op("objetivoRealizado", &M::objetivoRealizado).op("CompletarMission", &M::CompletarMission);
}
