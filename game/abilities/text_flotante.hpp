#pragma once
// A floating label: a three-dimensional text that rises and drifts sideways at a random
// slant, for critical hits and coin rewards.
#include <string>

#include "engine/scene/object.hpp"

namespace engine {
class TextLabel3D;
}

namespace gatefall {

class TextFlotante : public engine::Component {
public:
    engine::Vec3 rotate;
    engine::Ref<engine::TextLabel3D> txt;
    float velocidad = 0;
    float ejeX = 0;
    float ejeZ = 0;

    void IniciarTextFlotante(const std::string& text);

    void onEnable() override;
    void onFixedUpdate() override;
};

}  // namespace gatefall
