#pragma once
// A wind trap in one of a block's openings: it pushes the warrior who walks through it
// along the trap's forward, and removes itself when the side piece of its opening turns
// out to be shown (that side is closed, there is nothing to walk through).
#include <memory>

#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace engine {
class AudioClip;
class VisualEffect;
}  // namespace engine

namespace gatefall {

class TrampaViento : public engine::Component {
public:
    engine::Ref<engine::GameObject> puerta;
    float fuerza = 0;
    engine::Ref<engine::VisualEffect> polvo;
    std::shared_ptr<const engine::AudioClip> audioC;

    void VerificarPuerta();

    void onStart() override;
    void onTriggerEnter(engine::Collider& other) override;

private:
    GF_REFLECTED;
};

}  // namespace gatefall
