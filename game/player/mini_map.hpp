#pragma once
// Keeps the minimap camera above the warrior.
#include "engine/scene/object.hpp"

namespace gatefall {

class MiniMap : public engine::Component {
public:
    engine::Ref<engine::GameObject> player;  // found when created
    void onCreate() override;
    void onFixedUpdate() override;
};

}  // namespace gatefall
