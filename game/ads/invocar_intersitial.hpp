#pragma once
// Put in a scene that may be followed by an interstitial: as the scene starts it asks the
// run's interstitial placement, which shows its advert only on every third scene load.
#include "engine/scene/object.hpp"

namespace gatefall {

class InvocarIntersitial : public engine::Component {
public:
    // Without a placement (a scene played on its own, without the first scene) nothing.
    void onStart() override;
};

}  // namespace gatefall
