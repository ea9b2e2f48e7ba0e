#pragma once
// Scrolls the map list so that the maps around the saved progress are in view, a moment
// after the list appears (every time it appears).
#include <optional>

#include "engine/core/routine.hpp"
#include "engine/scene/object.hpp"

namespace engine {
class LayoutRect;
}

namespace gatefall {

class BajarScrolPorMapa : public engine::Component {
public:
    // The rectangle of the scrolled content: this object's own, taken before its first frame.
    engine::Ref<engine::LayoutRect> uiElement;

    // The list's vertical position for a saved progress; none up to map 8, where the list
    // stays where it is.
    static std::optional<float> PosicionVertical(int mapas);

    void onEnable() override;
    void onStart() override;

private:
    engine::Routine Bajar();
};

}  // namespace gatefall
