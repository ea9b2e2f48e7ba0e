#pragma once
// The banner placement: a strip at the bottom of the screen of the scene that holds it,
// loaded once when the scene starts; a failed load is not retried.
#include <memory>
#include <string>

#include "engine/ads/ads.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace gatefall {

class Banner : public engine::Component {
public:
    // The ad unit id; left empty, the account's from content/ads.json.
    std::string _adUnitId;
    std::shared_ptr<engine::ads::BannerView> _bannerView;

    void CreateBannerView();
    void LoadAd();
    void ListenToAdEvents();
    void DestroyAd();

    void onStart() override;

private:
    GF_REFLECTED;
};

}  // namespace gatefall
