#pragma once
// The frame-rate display: "FPS: 61" in a text widget, from the real duration of the frames
// (the game's pause and slow motion do not change it), smoothed so the figure follows a
// change over roughly ten frames instead of flickering every frame.
//
// The smoothed duration starts at 0 and moves a tenth of the way to each frame's duration,
// so the first frame shows ten times the true rate and the figure comes down from there.
// It is rounded up to a whole rate, after leaving out the last thousandth of a frame a
// second: the smoothed duration only ever approaches a steady frame time from below, and a
// plain ceiling would show a steady 60 as 61 for good.
#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace engine {
class Text;
}

namespace gatefall {

class showFPS : public engine::Component {
public:
    engine::Ref<engine::Text> fpsText;

    void onUpdate() override;

private:
    GF_REFLECTED;
    float deltaTime = 0;
};

}  // namespace gatefall
