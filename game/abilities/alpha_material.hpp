#pragma once
// Fades an effect's material in and then out over `duration` seconds from each
// activation: full at half time, gone at the end.
#include <string>

#include "engine/scene/color.hpp"
#include "engine/scene/object.hpp"

namespace engine {
class Renderer;
}

namespace gatefall {

class AlphaMaterial : public engine::Component {
public:
    float duration = 1;
    engine::Ref<engine::Renderer> render;
    // A renderer's colour is its own material instance; the material's name is kept for
    // reference.
    std::string material;
    engine::Color initialColor;
    double timeStart = 0;
    double durationEnd = 0;
    bool primeraMitad = false;

    void onCreate() override;
    void onEnable() override;
    void onUpdate() override;

private:
    void Pintar(double alpha);
};

}  // namespace gatefall
