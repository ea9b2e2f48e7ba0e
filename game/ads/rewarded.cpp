/*
 * Loads a rewarded advert, shows it on request and passes an earned reward to the screen's reward
 * object. Creation prepares the ad unit id and the service, and starting claims the instance and
 * begins the first load. adCargado turns true when an advert is held with its handlers attached,
 * and false as soon as a show is requested; the reward screen reads it to enable its button.
 * Payment comes from the reward callback given to show, while closing or failing to open only
 * leads to the next load.
 */
#include "game/ads/rewarded.hpp"

#include "engine/ads/ad_settings.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/world.hpp"
#include "game/ads/ad_log.hpp"
#include "game/ads/agregar_recompenza_interstitial.hpp"
#include "game/events/narration.hpp"

namespace gatefall {

engine::Single<Rewarded> Rewarded::Instance;

void Rewarded::onCreate() {
    // The advertising service is set up with the scene, so that its panel (and the close
    // button an input script names) exists before the first frame.
    engine::ads::Advertising& ads = engine::ads::advertising(world());
    // An id set on the component takes precedence over the account's. It is settled at creation
    // because the load started from onStart sends it.
    if (_adUnitId.empty()) _adUnitId = ads.settings().rewardedId;
    ads.service();
}

void Rewarded::onStart() {
    adCargado = false;
    // A second copy destroys itself before initialising the service, so it never requests an
    // advert from here.
    if (Instance && Instance.get() != this) {
        world().destroy(gameObject());
        return;
    }
    Instance = this;
    // Loading waits for the service to report that it is initialised, and the Ref covers the case
    // where this object has been destroyed by then.
    engine::ads::advertising(world()).service().initialize([self = engine::Ref<Rewarded>(this)]() {
        if (Rewarded* me = self.get()) me->LoadRewardedAd();
    });
}

void Rewarded::LoadRewardedAd() {
    // The old advert is released first, so at most one is held; rewardedAd then stays null until
    // the new load succeeds.
    if (rewardedAd) {
        rewardedAd->destroy();
        rewardedAd.reset();
    }
    engine::ads::Advertising& ads = engine::ads::advertising(world());
    engine::ads::AdRequest request;
    request.keywords.push_back(ads.settings().keyword);
    ads.service().loadRewarded(_adUnitId, request,
                               [self = engine::Ref<Rewarded>(this)](std::shared_ptr<engine::ads::FullScreenAd> ad,
                                                                    const engine::ads::AdError* error) {
                                   Rewarded* me = self.get();
                                   // With its owner gone the advert has no holder, so it is
                                   // destroyed here and nothing is logged, as the world is reached
                                   // through the owner.
                                   if (!me) {
                                       if (ad) ad->destroy();
                                       return;
                                   }
                                   if (error || !ad) {
                                       anuncios::error(me->world(), "Rewarded ad failed to load an ad with error : " +
                                                                        anuncios::errorText(error));
                                       return;
                                   }
                                   anuncios::info(me->world(), "Rewarded ad loaded.");
                                   me->rewardedAd = ad;
                                   me->RegisterEventHandlers(ad);
                                   // The flag is raised last, once the advert is held and its
                                   // handlers are in place, so whoever reads it as true finds an
                                   // advert ready to be asked for.
                                   me->adCargado = true;
                               });
}

void Rewarded::ShowRewardedAd() {
    // The flag drops before the readiness test, so even a request that shows nothing leaves it
    // false, and only a later successful load raises it again.
    adCargado = false;
    if (!rewardedAd || !rewardedAd->canShowAd()) return;
    // This callback is the only route to payment; the closing handler below pays nothing, so an
    // advert closed without a reward just gets replaced.
    rewardedAd->show([self = engine::Ref<Rewarded>(this)](const engine::ads::Reward& reward) {
        if (Rewarded* me = self.get()) me->PagarRecompensa(reward);
    });
}

void Rewarded::PagarRecompensa(const engine::ads::Reward& reward) {
    // One event object serves both the log line and the raised event, so the two carry the same
    // reward type. That type does not affect the payment, which the reward object decides by its
    // own settings.
    const events::AdvertRewarded ganado{reward.type};
    engine::log::info(Narration(ganado));
    Raise(world(), ganado);
    if (AgregarRecompenzaInterstitial* pago = AgregarRecompenzaInterstitial::Instance.get()) {
        pago->Ganar100Oro();
        return;
    }
    // A scene that shows rewarded adverts holds a reward object; one that does not is a
    // content mistake, said once here rather than paying into nowhere.
    engine::log::warning("a rewarded advert was earned on a screen with no reward object");
    world().event("Rewarded ad reward not paid: this screen has no reward object");
}

void Rewarded::RegisterEventHandlers(const std::shared_ptr<engine::ads::FullScreenAd>& ad) {
    const engine::Ref<Rewarded> self(this);
    // The logging handlers need only the world and so go on working without this object; the two
    // that reload look it up through the Ref first.
    engine::World* w = &world();
    engine::ads::AdEvents& e = ad->events;
    e.onAdPaid = [w](const engine::ads::AdValue& v) { anuncios::info(*w, anuncios::paid("Rewarded ad", v)); };
    e.onAdImpressionRecorded = [w]() { anuncios::info(*w, "Rewarded ad recorded an impression."); };
    e.onAdClicked = [w]() { anuncios::info(*w, "Rewarded ad was clicked."); };
    e.onAdFullScreenContentOpened = [w]() { anuncios::info(*w, "Rewarded ad full screen content opened."); };
    e.onAdFullScreenContentClosed = [w, self]() {
        anuncios::info(*w, "Rewarded ad full screen content closed.");
        if (Rewarded* me = self.get()) me->LoadRewardedAd();
    };
    // An advert that could not open is replaced in the same way as a closed one, so the next press
    // can have a fresh advert.
    e.onAdFullScreenContentFailed = [w, self](const engine::ads::AdError& error) {
        anuncios::error(*w, "Rewarded ad failed to open full screen content with error : " + error.text());
        if (Rewarded* me = self.get()) me->LoadRewardedAd();
    };
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::Rewarded, "Rewarded") {
    using R = gatefall::Rewarded;
    t.field("_adUnitId", &R::_adUnitId);
    t.op("LoadRewardedAd", &R::LoadRewardedAd).op("ShowRewardedAd", &R::ShowRewardedAd);
}
