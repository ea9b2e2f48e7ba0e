#pragma once
// Loot lying in a level: a piece of equipment, a healing potion, a spare life or gold.
// While the warrior stands in its trigger volume its pick-up button can be pressed;
// pressing it grants the loot, saves the game, refreshes the matching counter of the game
// screen and takes the pickup away. A pickup is never saved: one left lying is lost with
// its scene.
#include <memory>

#include "engine/audio/audio_clip.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace engine {
class Button;
class Collider;
}  // namespace engine

namespace gatefall {

class Slot;

class Item : public engine::Component {
public:
    // Designer settings, in declaration order. The kind is the first that applies of
    // item, potion, life and gold, so a pickup never grants two.
    engine::Ref<Slot> slotInfo;  // the piece of equipment it grants, as the catalog holds it
    bool pocion = false;
    bool vida = false;
    bool oro = false;
    std::shared_ptr<const engine::AudioClip> audioC;   // when it is placed
    std::shared_ptr<const engine::AudioClip> audioC2;  // when it is picked up
    engine::Ref<engine::Button> btn;

    void InteraccionConelItem();
    // The gold a pickup is worth: the selected map times the selected level.
    float CalcularCantidadDeMonedas() const;

    void onStart() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

private:
    void AlAlcance(bool cerca);
};

}  // namespace gatefall
