/*
 * Keeps one interstitial advert loaded and decides when it may appear. The first object created
 * claims the instance, survives scene changes, counts scene loads and starts the first load once
 * the advertising service is ready. Showing needs both a held, showable advert and a scene count
 * that is a multiple of three. Closing the advert loads the next one. Callbacks that touch the
 * object go through a Ref, since they may arrive after it is gone.
 */
#include "game/ads/interstitial.hpp"

#include "engine/ads/ad_settings.hpp"
#include "engine/scene/world.hpp"
#include "game/ads/ad_log.hpp"

namespace gatefall {

engine::Single<Interstitial> Interstitial::instance;
engine::WorldLocal<int> Interstitial::sceneChangeCount;

void Interstitial::onCreate() {
    // A later copy leaves before it resets the count, subscribes to scene loads or requests an
    // advert, so the counter and advert of the surviving object are untouched.
    if (instance && instance.get() != this) {
        world().destroy(gameObject());
        return;
    }
    instance = this;
    sceneChangeCount = 0;
    world().dontDestroyOnLoad(gameObject());
    sceneLoadedId_ = world().onSceneLoaded([self = engine::Ref<Interstitial>(this)](engine::Scene& scene) {
        if (Interstitial* me = self.get()) me->OnSceneLoaded(scene);
    });
    engine::ads::Advertising& ads = engine::ads::advertising(world());
    // An id set on the component wins; the account's id only fills an empty one, and this must
    // happen before the load callback below uses it.
    if (_adUnitId.empty()) _adUnitId = ads.settings().interstitialId;
    ads.service().initialize([self = engine::Ref<Interstitial>(this)]() {
        if (Interstitial* me = self.get()) me->LoadInterstitialAd();
    });
}

void Interstitial::onDestroy() {
    // The id stays 0 in a copy that was turned away in onCreate, so that copy has no subscription
    // to remove.
    if (sceneLoadedId_) world().removeSceneLoaded(sceneLoadedId_);
    sceneLoadedId_ = 0;
}

void Interstitial::OnSceneLoaded(engine::Scene& /*scene*/) { ++sceneChangeCount.get(); }

void Interstitial::LoadInterstitialAd() {
    // The held advert is destroyed before the next is requested. Until that request succeeds the
    // pointer is null, and a call to show only logs that the advert is not ready.
    if (_interstitialAd) {
        _interstitialAd->destroy();
        _interstitialAd.reset();
    }
    engine::ads::advertising(world()).service().loadInterstitial(
        _adUnitId, engine::ads::AdRequest{},
        [self = engine::Ref<Interstitial>(this)](std::shared_ptr<engine::ads::FullScreenAd> ad,
                                                 const engine::ads::AdError* error) {
            Interstitial* me = self.get();
            // The object vanished while the advert was loading, so nobody will hold the advert and
            // it is destroyed here.
            if (!me) {
                if (ad) ad->destroy();
                return;
            }
            if (error || !ad) {
                anuncios::error(me->world(), "Interstitial ad failed to load an ad with error: " + anuncios::errorText(error));
                return;
            }
            anuncios::info(me->world(), "Interstitial ad loaded.");
            me->_interstitialAd = ad;
            me->RegisterEventHandlers(ad);
        });
}

void Interstitial::ShowInterstitialAd() {
    if (!_interstitialAd || !_interstitialAd->canShowAd()) {
        anuncios::error(world(), "Interstitial ad is not ready yet.");
        return;
    }
    // Counts 0, 3 and 6 show the advert; at 4 or 5 it is neither shown nor dropped, and stays
    // ready for a later call.
    if (sceneChangeCount % 3 == 0) _interstitialAd->show();
}

void Interstitial::RegisterEventHandlers(const std::shared_ptr<engine::ads::FullScreenAd>& interstitialAd) {
    // The handlers are stored in the advert's own events, so they capture the world and a Ref to
    // this object but not the advert's shared_ptr, which would make the advert keep itself alive.
    const engine::Ref<Interstitial> self(this);
    engine::World* w = &world();
    // The world outlives every advert event: they come from its frame.
    engine::ads::AdEvents& e = interstitialAd->events;
    e.onAdPaid = [w](const engine::ads::AdValue& v) { anuncios::info(*w, anuncios::paid("Interstitial ad", v)); };
    e.onAdImpressionRecorded = [w]() { anuncios::info(*w, "Interstitial ad recorded an impression."); };
    e.onAdClicked = [w]() { anuncios::info(*w, "Interstitial ad was clicked."); };
    e.onAdFullScreenContentOpened = [w]() { anuncios::info(*w, "Interstitial ad full screen content opened."); };
    e.onAdFullScreenContentClosed = [w, self]() {
        anuncios::info(*w, "Interstitial ad full screen content closed.");
        if (Interstitial* me = self.get()) me->LoadInterstitialAd();
    };
    e.onAdFullScreenContentFailed = [w](const engine::ads::AdError& error) {
        anuncios::error(*w, "Interstitial ad failed to open full screen content with error: " + error.text());
    };
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::Interstitial, "Interstitial") {
    using I = gatefall::Interstitial;
    t.field("_adUnitId", &I::_adUnitId);
    t.op("LoadInterstitialAd", &I::LoadInterstitialAd).op("ShowInterstitialAd", &I::ShowInterstitialAd);
}
