#pragma once
// Shows the number of the map being played and its level within the scene.
#include "engine/scene/object.hpp"

namespace engine {
class Text;
}

namespace gatefall {

class Numerode_Mapa_Nivel : public engine::Component {
public:
    engine::Ref<engine::Text> mapa_Text;
    engine::Ref<engine::Text> nivel_Text;

    void onStart() override;
};

}  // namespace gatefall
