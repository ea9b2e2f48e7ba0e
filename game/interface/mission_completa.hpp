#pragma once
// A mission's panel: the level's content reports the objective done, and a button then
// shows the panel, or hides it while the objective is still open.
#include "engine/scene/object.hpp"

namespace gatefall {

class MissionCompleta : public engine::Component {
public:
    engine::Ref<engine::GameObject> cuadroMission;

    void objetivoRealizado();
    void CompletarMission();

private:
    bool missionTerminada = false;
};

}  // namespace gatefall
