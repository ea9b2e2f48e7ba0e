#pragma once
// The coin counter of the inventory screens and of a level's game screen.
#include "engine/core/routine.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace engine {
class Text;
}

namespace gatefall {

class MonedasInterfaz : public engine::Component {
public:
    // The coins as a whole number, nothing for 0.
    void ActulizarTxt();

    void onEnable() override;

private:
    GF_REFLECTED;
    engine::Ref<engine::Text> txtMonedas;
    engine::Routine ActualizarDelay();
};

}  // namespace gatefall
