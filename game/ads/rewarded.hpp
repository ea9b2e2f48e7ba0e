#pragma once
// The rewarded placement of one scene: it loads an advert when the scene starts, tells
// the screens whether one is ready (adCargado), shows it when asked and pays the reward
// through the screen's reward object once the advertising service says it was earned.
// A closed advert, or one that failed to show, is followed by a new load; a failed load
// is not retried in this scene.
#include <memory>
#include <string>

#include "engine/ads/ads.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/world_local.hpp"

namespace gatefall {

class Rewarded : public engine::Component {
public:
    // The ad unit id; left empty, the account's from content/ads.json.
    std::string _adUnitId;
    // An advert is loaded and nobody has asked to show it since.
    bool adCargado = false;
    std::shared_ptr<engine::ads::FullScreenAd> rewardedAd;
    static engine::Single<Rewarded> Instance;

    void LoadRewardedAd();
    void ShowRewardedAd();
    void RegisterEventHandlers(const std::shared_ptr<engine::ads::FullScreenAd>& ad);

    void onCreate() override;
    void onStart() override;

private:
    GF_REFLECTED;
    void PagarRecompensa(const engine::ads::Reward& reward);
};

}  // namespace gatefall
