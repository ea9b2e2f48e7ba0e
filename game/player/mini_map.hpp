#pragma once
// Keeps the minimap camera above the warrior; being a map camera keeps the renderer from
// seeing the game through it.
#include "engine/render/camera.hpp"
#include "engine/scene/object.hpp"

namespace gatefall {

class MiniMap : public engine::MapCamera {
public:
    engine::Ref<engine::GameObject> player;  // found when created
    void onCreate() override;
    void onFixedUpdate() override;
};

}  // namespace gatefall
