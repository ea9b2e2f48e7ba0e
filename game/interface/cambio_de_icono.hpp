#pragma once
// Gives a button the picture of the equipped weapon's kind (sword, bow or spear), once,
// when its scene is set up.
#include <string>

#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace engine {
class Image;
}

namespace gatefall {

class CambioDeIcono : public engine::Component {
public:
    engine::Ref<engine::Image> botonAModificar;
    std::string espada_Sprite;
    std::string arco_Sprite;
    std::string lanza_Sprite;

    void CambiarIconoSegunElArmaEquipada();

    void onStart() override;

private:
    GF_REFLECTED;
};

}  // namespace gatefall
