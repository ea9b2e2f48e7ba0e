#pragma once
// The interstitial placement: one object for the whole run (made by the first scene, it
// survives every load; a later copy removes itself). It counts scene loads and shows its
// advert, when a scene asks (InvocarIntersitial), only on every third load; the advert
// stays held for a later ask otherwise. A closed advert is followed by a new load; a
// failed load is not retried, so the run goes on without interstitials.
#include <memory>
#include <string>

#include "engine/ads/ads.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/world_local.hpp"

namespace gatefall {

class Interstitial : public engine::Component {
public:
    static engine::Single<Interstitial> instance;
    // Scene loads seen since the live placement was made; not saved.
    static engine::WorldLocal<int> sceneChangeCount;

    // The ad unit id; left empty, the account's from content/ads.json.
    std::string _adUnitId;
    std::shared_ptr<engine::ads::FullScreenAd> _interstitialAd;

    void LoadInterstitialAd();
    void ShowInterstitialAd();
    void RegisterEventHandlers(const std::shared_ptr<engine::ads::FullScreenAd>& interstitialAd);
    void OnSceneLoaded(engine::Scene& scene);

    void onCreate() override;
    void onDestroy() override;

private:
    GF_REFLECTED;
    int sceneLoadedId_ = 0;
};

}  // namespace gatefall
