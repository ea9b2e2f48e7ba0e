#pragma once
// A flat object (a sprite, a health bar) that always faces the way the camera looks.
#include "engine/scene/object.hpp"

namespace engine {
class Camera;
}

namespace gatefall {

class MirarCamara : public engine::Component {
public:
    // The scene's main camera, taken at creation: the camera tagged "MainCamera", or
    // else the first camera of the scene.
    engine::Ref<engine::Camera> camara;

    void onCreate() override;
    void onFixedUpdate() override;
};

}  // namespace gatefall
