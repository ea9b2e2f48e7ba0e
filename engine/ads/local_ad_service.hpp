#pragma once
// The advertising service of a machine with no network: adverts are made here, fill
// after the settings' delay of game time (or fail, by the failure rates, drawn from the
// game's one random generator, so a seed replays them), and a shown advert is a
// full-screen panel with a countdown and a close button that a player, a bot or an
// input script presses like any other:
//
//   Anuncio                    the panel, kept across scene loads, hidden until a show
//     Ventana
//       Titulo                 the title text (settings' "title" key)
//       Cuenta                 seconds left of the countdown, empty once it ends
//       BtnVisitar             "the advert itself": a press is a click on the advert
//       BtnCerrar              closes the advert at any time
//         Texto                (settings' "close" key)
//
// A rewarded advert earns its reward when the countdown ends, not before: closed early,
// it closes without one. Every full-screen advert records its impression and pays (a
// stand-in pays 0) when it opens. A banner is a strip at the bottom of the screen
// ("AnuncioBanner", in the scene that made it), shown once it has loaded.
//
// Completions and events reach their handlers from update(), once a frame, in the order
// they happened; none is called from inside the call that caused it.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/ads/ad_settings.hpp"
#include "engine/ads/ads.hpp"
#include "engine/core/ref.hpp"
#include "engine/scene/object.hpp"
#include "engine/ui/ui.hpp"

namespace engine::ads {

class LocalAdService;

// The panel's own component: the two buttons' bindings end here.
class AdPanel : public Component {
public:
    void Cerrar();
    void Visitar();

private:
    friend class LocalAdService;
    GF_REFLECTED;
    LocalAdService* service_ = nullptr;  // set by the service that made the panel
};

class LocalAdService : public AdService {
public:
    LocalAdService(World& world, AdSettings settings);
    ~LocalAdService() override;

    void initialize(std::function<void()> onComplete) override;
    void loadInterstitial(const std::string& adUnitId, const AdRequest& request, LoadCallback done) override;
    void loadRewarded(const std::string& adUnitId, const AdRequest& request, LoadCallback done) override;
    std::shared_ptr<BannerView> createBanner(const std::string& adUnitId, AdSize size, BannerPosition position) override;
    void update() override;

    // Tests and tools may change the behaviour at any time; it applies to the next load
    // or show.
    AdSettings& settings() { return settings_; }
    // Forces every load (show) to fail, or to succeed, whatever the rates; nullopt goes
    // back to the rates.
    void setFailLoads(std::optional<bool> fail) { failLoads_ = fail; }
    void setFailShows(std::optional<bool> fail) { failShows_ = fail; }

    // The panel as it stands (made with the service, hidden while nothing is shown).
    GameObject* panel() const { return panel_.get(); }
    bool showing() const { return static_cast<bool>(shown_); }
    // Seconds of countdown left on the advert shown (0 once it has ended).
    float remaining() const;
    int loadsAsked() const { return loadsAsked_; }

    // The panel's buttons.
    void closePanel();
    void clickAdvert();

    class LocalAd;
    class LocalBanner;

private:
    friend class LocalAd;
    friend class LocalBanner;
    void post(std::function<void()> fn) { posted_.push_back(std::move(fn)); }
    void load(AdFormat format, const std::string& adUnitId, LoadCallback done);
    bool draw(std::optional<bool> forced, float rate);
    void show(const std::shared_ptr<LocalAd>& ad, std::function<void(const Reward&)> onReward);
    void buildPanel();
    void redrawCountdown();

    World& world_;
    AdSettings settings_;
    std::shared_ptr<LocalAdService*> self_;  // what adverts and banners hold of the service
    std::optional<bool> failLoads_, failShows_;
    Ref<GameObject> panel_;
    Ref<Text> countdown_;

    struct Pending {
        double due;
        std::function<void()> fill;
    };
    std::deque<Pending> pending_;
    std::deque<std::function<void()>> posted_;
    int loadsAsked_ = 0;

    std::shared_ptr<LocalAd> shown_;
    std::function<void(const Reward&)> onReward_;
    double shownAt_ = 0;
    bool watched_ = false;
};

}  // namespace engine::ads
