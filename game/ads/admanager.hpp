#pragma once
// A button's way to the scene's rewarded advert.
#include "engine/scene/object.hpp"

namespace gatefall {

class Admanager : public engine::Component {
public:
    // Shows the scene's rewarded advert; nothing when the scene has no rewarded placement.
    void RewardBtnClicked();
};

}  // namespace gatefall
