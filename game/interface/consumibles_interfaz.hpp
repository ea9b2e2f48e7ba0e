#pragma once
// The potion and lives counters of the game screen.
#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace engine {
class Text;
}

namespace gatefall {

class ConsumiblesInterFaz : public engine::Component {
public:
    void ActulizarTxtVida();
    void ActulizarTxtPosion();
    engine::Routine ActualizarPosionDelay();

    void onEnable() override;

private:
    GF_REFLECTED;
    engine::Ref<engine::Text> txtPosion;
    engine::Ref<engine::Text> txtVida;
    engine::Routine ActualizarAmbosDelay();
};

}  // namespace gatefall
