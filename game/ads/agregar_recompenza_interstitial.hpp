#pragma once
// The reward of a rewarded advert on one screen: its advert button is usable only while
// an advert is loaded (as it stood when the screen opened), a press starts the advert,
// and once the advertising service says the reward was earned it pays either one spare
// life or one item at level 1, drawn from the prize list for how far the player has got
// and revealed with an effect. Closing the advert early pays nothing.
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/routine.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/world_local.hpp"

namespace engine {
class Button;
}  // namespace engine

namespace gatefall {

class Inventario;
class Slot;

class AgregarRecompenzaInterstitial : public engine::Component {
public:
    // The reward object that receives the screen's rewards.
    static engine::Single<AgregarRecompenzaInterstitial> Instance;

    engine::Ref<engine::Button> btn_Anuncio;
    engine::Ref<engine::GameObject> imgAlert;  // optional: shown with a usable button
    bool ganarVidaEnLugarDeOro = false;         // a life instead of an item
    std::shared_ptr<const engine::AudioClip> audioC;
    engine::Ref<engine::GameObject> espiral;
    engine::Ref<engine::GameObject> brillo;
    engine::Ref<Inventario> inventario;
    // Prize templates while the highest unlocked map is 16 or less, and from 17 on.
    std::vector<engine::Ref<Slot>> objetosPosibleslvl1;
    std::vector<engine::Ref<Slot>> objetosPosibleslvl2;
    engine::Ref<Slot> slot;  // shows the item paid

    void comprobar_si_hay_Anuncio();
    void MostrarAnuncioRewarded();
    void Ganar100Oro();
    // The prize template, or null when the list for the player's progress is empty.
    Slot* NivelDeObjetoPorAvanceMapa();
    engine::Routine MostrarItem();

    void onEnable() override;
    void onDisable() override;
    void onStart() override;

private:
    GF_REFLECTED;
};

}  // namespace gatefall
