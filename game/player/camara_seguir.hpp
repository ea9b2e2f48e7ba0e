#pragma once
// Keeps a camera rig above its target, at the rig's own height.
#include "engine/scene/object.hpp"

namespace gatefall {

class CamaraSeguir : public engine::Component {
public:
    engine::Ref<engine::GameObject> target;
    void onFixedUpdate() override;
};

}  // namespace gatefall
