#pragma once
// A button's cooldown: the button stays unclickable and counts down over it, in whole
// seconds and then in tenths for the last second, while its picture fills back up.
#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace gatefall {

class CooldawnUI : public engine::Component {
public:
    engine::Ref<engine::Text> textCooldawn;
    engine::Ref<engine::Button> btn;

    void startCooldawn(float cooldawn);
    bool enCooldawn() const { return cooldawn; }

    void onUpdate() override;

private:
    GF_REFLECTED;
    // Game time, in the engine's double precision: a float end time rounds onto frame
    // times, and the counter then shows "0" where a whole second or the end falls.
    double cooldawnEnd = 0;
    float duracion = 0;
    bool cooldawn = false;
    void Llenar(float fraccion);
};

}  // namespace gatefall
