/*
 * Creates and loads one bottom banner through the advertising service. onStart settles the ad unit
 * id and initializes the service, whose callback creates the view and then loads an advert into
 * it. _bannerView is the state the methods share: LoadAd creates it when absent, CreateBannerView
 * destroys a previous one first, and DestroyAd empties it so that a new one can be made.
 */
#include "game/ads/banner.hpp"

#include "engine/ads/ad_settings.hpp"
#include "engine/scene/world.hpp"
#include "game/ads/ad_log.hpp"

namespace gatefall {

void Banner::onStart() {
    engine::ads::Advertising& ads = engine::ads::advertising(world());
    if (_adUnitId.empty()) _adUnitId = ads.settings().bannerId;
    // Captures a Ref rather than this, so a component destroyed before initialization finishes is
    // skipped instead of used.
    ads.service().initialize([self = engine::Ref<Banner>(this)]() {
        Banner* me = self.get();
        if (!me) return;
        me->CreateBannerView();
        me->LoadAd();
    });
}

void Banner::CreateBannerView() {
    anuncios::info(world(), "Creating banner view");
    // Overwriting the pointer alone would drop the old view without calling destroy() on it.
    if (_bannerView) DestroyAd();
    _bannerView = engine::ads::advertising(world()).service().createBanner(_adUnitId, engine::ads::AdSize::banner(),
                                                                            engine::ads::BannerPosition::Bottom);
}

void Banner::LoadAd() {
    if (!_bannerView) CreateBannerView();
    engine::ads::Advertising& ads = engine::ads::advertising(world());
    engine::ads::AdRequest request;
    request.keywords.push_back(ads.settings().keyword);
    anuncios::info(world(), "Loading banner ad.");
    _bannerView->loadAd(request);
    ListenToAdEvents();
}

void Banner::ListenToAdEvents() {
    if (!_bannerView) return;
    engine::World* w = &world();
    // The handlers are stored in the view itself, so capturing a shared_ptr here would make the
    // view keep itself alive. The weak_ptr avoids that cycle, and a view already gone logs an
    // empty response.
    std::weak_ptr<engine::ads::BannerView> view = _bannerView;
    _bannerView->onBannerAdLoaded = [w, view]() {
        auto v = view.lock();
        anuncios::info(*w, "Banner view loaded an ad with response : " + (v ? v->responseInfo() : std::string()));
    };
    _bannerView->onBannerAdLoadFailed = [w](const engine::ads::AdError& error) {
        anuncios::error(*w, "Banner view failed to load an ad with error : " + error.text());
    };
    engine::ads::AdEvents& e = _bannerView->events;
    e.onAdPaid = [w](const engine::ads::AdValue& v) { anuncios::info(*w, anuncios::paid("Banner view", v)); };
    e.onAdImpressionRecorded = [w]() { anuncios::info(*w, "Banner view recorded an impression."); };
    e.onAdClicked = [w]() { anuncios::info(*w, "Banner view was clicked."); };
    e.onAdFullScreenContentOpened = [w]() { anuncios::info(*w, "Banner view full screen content opened."); };
    e.onAdFullScreenContentClosed = [w]() { anuncios::info(*w, "Banner view full screen content closed."); };
}

void Banner::DestroyAd() {
    // Repeated calls are allowed, since the first one leaves the pointer empty.
    if (!_bannerView) return;
    anuncios::info(world(), "Destroying banner ad.");
    _bannerView->destroy();
    _bannerView.reset();
}

}  // namespace gatefall

GF_REGISTER_COMPONENT(gatefall::Banner, "Banner") {
    using B = gatefall::Banner;
    t.field("_adUnitId", &B::_adUnitId);
    t.op("CreateBannerView", &B::CreateBannerView).op("LoadAd", &B::LoadAd).op("DestroyAd", &B::DestroyAd);
}
