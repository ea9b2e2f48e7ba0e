/*
 * Passes the scene's start on to Interstitial::instance, which shows nothing when no advert is
 * ready or due.
 */
#include "game/ads/invocar_intersitial.hpp"

#include "engine/scene/reflection.hpp"
#include "game/ads/interstitial.hpp"

namespace gatefall {

void InvocarIntersitial::onStart() {
    if (Interstitial* i = Interstitial::instance.get()) i->ShowInterstitialAd();
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::InvocarIntersitial, "InvocarIntersitial") {}
