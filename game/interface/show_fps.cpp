#include "game/interface/show_fps.hpp"

#include <cmath>

#include "engine/scene/world.hpp"
#include "engine/ui/ui.hpp"
#include "game/events/number_format.hpp"

namespace gatefall {

namespace {
constexpr float kSuavizado = 0.1f;
// Frames a second below a whole rate that still read as that rate: the float noise of a
// smoothed duration that has settled, not a slower frame.
constexpr float kHolgura = 1e-3f;
}  // namespace

void showFPS::onUpdate() {
    deltaTime += (world().time().unscaledDeltaTime - deltaTime) * kSuavizado;
    // Only frames of no duration so far: there is no rate to show yet.
    if (!(deltaTime > 0) || !fpsText) return;
    const float rate = std::ceil(1.0f / deltaTime - kHolgura);
    fpsText->setText("FPS: " + NumberFormat::FloatText(rate));
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::showFPS, "showFPS") {
    t.field("fpsText", &gatefall::showFPS::fpsText);
}
