#pragma once
// The advertising service the game's placements talk to: an interface shaped like a
// mobile advertising SDK, so that a real network can be put behind it without touching
// the placements, and the world service that holds the one in use.
//
// Everything runs on the game thread. Completions and events are plain callbacks, called
// from the world's frame (never from inside the call that asked), so a placement may load
// or destroy from within any of them. A callback holder that may die before its callback
// comes (a component) guards itself with a weak reference.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/world.hpp"

namespace engine::ads {

// What a failed load or show says. text() is the SDK's own wording of it.
struct AdError {
    int code = 0;
    std::string message;
    std::string text() const { return "Code " + std::to_string(code) + ": " + message; }
};

// Revenue an advert earned, as the network reports it: micros of `currencyCode`.
struct AdValue {
    std::int64_t value = 0;
    std::string currencyCode;
};

struct Reward {
    std::string type;
    double amount = 0;
};

struct AdRequest {
    std::vector<std::string> keywords;
};

enum class AdFormat { Interstitial, Rewarded, Banner };
const char* formatName(AdFormat format);  // "interstitial", "rewarded", "banner"

// The events every advert can raise; unset handlers are skipped.
struct AdEvents {
    std::function<void(const AdValue&)> onAdPaid;
    std::function<void()> onAdImpressionRecorded;
    std::function<void()> onAdClicked;
    std::function<void()> onAdFullScreenContentOpened;
    std::function<void()> onAdFullScreenContentClosed;
    std::function<void(const AdError&)> onAdFullScreenContentFailed;
};

// A loaded interstitial or rewarded advert.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;
    virtual AdFormat format() const = 0;
    // Loaded, not yet shown and not destroyed.
    virtual bool canShowAd() const = 0;
    // Opens the advert. For a rewarded advert `onReward` is called once the player has
    // earned the reward, before the advert closes; an advert closed early never calls it.
    virtual void show(std::function<void(const Reward&)> onReward = {}) = 0;
    // Lets the advert go; no event comes from it afterwards.
    virtual void destroy() = 0;
    AdEvents events;
};

enum class BannerPosition { Top, Bottom };

struct AdSize {
    int width = 320;
    int height = 50;
    static AdSize banner() { return {320, 50}; }
};

// A banner's view: made once, then loaded with a request.
class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void loadAd(const AdRequest& request) = 0;
    virtual void destroy() = 0;
    // The network's description of its last response (empty before one).
    virtual std::string responseInfo() const = 0;
    AdEvents events;
    std::function<void()> onBannerAdLoaded;
    std::function<void(const AdError&)> onBannerAdLoadFailed;
};

using LoadCallback = std::function<void(std::shared_ptr<FullScreenAd>, const AdError*)>;

class AdService {
public:
    virtual ~AdService() = default;
    // Sets the network up (once is enough; again is harmless); `onComplete` follows.
    virtual void initialize(std::function<void()> onComplete) = 0;
    // Exactly one of the callback's arguments is set: the advert, or the error.
    virtual void loadInterstitial(const std::string& adUnitId, const AdRequest& request, LoadCallback done) = 0;
    virtual void loadRewarded(const std::string& adUnitId, const AdRequest& request, LoadCallback done) = 0;
    virtual std::shared_ptr<BannerView> createBanner(const std::string& adUnitId, AdSize size,
                                                     BannerPosition position) = 0;
    // Called once per frame by the world service.
    virtual void update() {}
};

// The world's advertising service (world.system<Advertising>()). Until a platform sets
// another, it is the local stand-in (local_ad_service.hpp) with content/ads.json, made
// on first use; a broken ads.json throws LoadError from that first use.
struct AdSettings;
class Advertising : public System {
public:
    explicit Advertising(World& world);
    ~Advertising() override;
    AdService& service();
    void setService(std::unique_ptr<AdService> service);
    // The account settings (ad unit ids, keyword) the placements read; loaded with the
    // stand-in from content/ads.json.
    const AdSettings& settings();
    void setSettings(const AdSettings& settings);
    void lateUpdate() override;

private:
    void ensure();
    World& world_;
    std::unique_ptr<AdSettings> settings_;
    std::unique_ptr<AdService> service_;
};

inline Advertising& advertising(World& world) { return world.system<Advertising>(); }

}  // namespace engine::ads
