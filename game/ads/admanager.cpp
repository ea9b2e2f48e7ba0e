/*
 * Forwards the registered RewardBtnClicked op to the placement held in Rewarded::Instance, which
 * itself checks whether an advert can be shown.
 */
#include "game/ads/admanager.hpp"

#include "engine/scene/reflection.hpp"
#include "game/ads/rewarded.hpp"

namespace gatefall {

void Admanager::RewardBtnClicked() {
    if (Rewarded* r = Rewarded::Instance.get()) r->ShowRewardedAd();
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::Admanager, "Admanager") {
    t.op("RewardBtnClicked", &gatefall::Admanager::RewardBtnClicked);
}
