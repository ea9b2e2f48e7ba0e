/*
 * Simulates adverts with two queues that update() empties: pending_ holds load results with the
 * time they fall due, and posted_ holds events for the next update. A load settles its outcome
 * when asked and later hands over a LocalAd, whose show() calls back into the service and claims
 * the single shown_ slot. The countdown, the close button and destroy() all work on that slot.
 * Adverts and banners hold only weak pointers to self_, so they may outlive the service.
 */
#include "engine/ads/local_ad_service.hpp"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/random.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/world.hpp"

namespace engine::ads {

namespace {

constexpr int kNoFill = 3;
constexpr int kCannotShow = 1;
// The strip a banner fills, at the bottom of a 1920 x 1080 screen.
constexpr float kScreenWidth = 1920, kScreenHeight = 1080, kBannerScale = 3;

Text& addText(GameObject& parent, std::string name, const std::string& key, float x, float y, float w, float h) {
    GameObject& o = parent.world().createObject(std::move(name), &parent);
    o.addComponent<LayoutRect>().setAnchoredPosition(x, y);
    o.getComponent<LayoutRect>()->setSize(w, h);
    Text& t = o.addComponent<Text>();
    // The countdown passes an empty key, because redrawCountdown() writes its text directly.
    if (!key.empty()) t.setKey(key);
    return t;
}

Button& addButton(GameObject& parent, std::string name, std::string sprite, std::string operation, float x, float y,
                  float w, float h) {
    GameObject& o = parent.world().createObject(std::move(name), &parent);
    o.addComponent<LayoutRect>().setAnchoredPosition(x, y);
    o.getComponent<LayoutRect>()->setSize(w, h);
    o.addComponent<Image>().setSprite(std::move(sprite));
    Button& b = o.addComponent<Button>();
    // The binding needs the object that carries AdPanel, which is the topmost one, while the
    // buttons sit a level lower under Ventana. Hence the climb to the root.
    GameObject* root = &parent;
    while (root->parent()) root = root->parent();
    b.onClick().push_back(Binding{Ref<GameObject>(root), "AdPanel", std::move(operation), {}});
    return b;
}

}  // namespace

const char* formatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::Banner: return "banner";
    }
    return "?";
}

// ---- the panel's buttons ----

void AdPanel::Cerrar() {
    if (service_) service_->closePanel();
}

void AdPanel::Visitar() {
    if (service_) service_->clickAdvert();
}

// ---- adverts ----

class LocalAdService::LocalAd : public FullScreenAd, public std::enable_shared_from_this<LocalAd> {
public:
    LocalAd(std::shared_ptr<LocalAdService*> service, AdFormat format) : service_(std::move(service)), format_(format) {}
    AdFormat format() const override { return format_; }
    // An advert is good for one show. It also stops being showable once the service is gone,
    // because the weak pointer no longer locks.
    bool canShowAd() const override { return !shown_ && !destroyed_ && service_.lock(); }
    void show(std::function<void(const Reward&)> onReward) override {
        // shared_from_this() needs the advert to be owned by a shared_ptr, as load() makes it.
        // With the service gone the call does nothing and reports no failure.
        if (auto s = service_.lock()) (*s)->show(shared_from_this(), std::move(onReward));
    }
    void destroy() override {
        if (destroyed_) return;
        // Set before anything else, since events already posted for this advert test it and then
        // stay silent. Destroying a shown advert therefore reports no close.
        destroyed_ = true;
        // The slot may hold the last reference to this advert, so after its reset the code goes on
        // through the local s and touches no member.
        auto s = service_.lock();
        if (s && (*s)->shown_.get() == this) {
            (*s)->shown_.reset();
            (*s)->onReward_ = {};
            if (GameObject* p = (*s)->panel()) p->setActive(false);
        }
    }
    bool destroyed() const { return destroyed_; }

private:
    friend class LocalAdService;
    std::weak_ptr<LocalAdService*> service_;
    AdFormat format_;
    bool shown_ = false;
    bool destroyed_ = false;
};

class LocalAdService::LocalBanner : public BannerView {
public:
    LocalBanner(std::shared_ptr<LocalAdService*> service, std::string unit, GameObject& strip)
        : service_(std::move(service)), unit_(std::move(unit)), strip_(strip) {}
    // A view let go without destroy() leaves its strip to its scene, which removes it.
    void loadAd(const AdRequest& /*request*/) override {
        auto s = service_.lock();
        if (!s || destroyed_) return;
        LocalAdService& svc = **s;
        ++svc.loadsAsked_;
        const bool fails = svc.draw(svc.failLoads_, svc.settings_.loadFailureRate);
        // The queued fill holds the banner weakly, so a view dropped before its delay ends is
        // freed and its fill does nothing.
        std::weak_ptr<LocalBanner> self = self_;
        svc.pending_.push_back({svc.world_.time().time + svc.settings_.fillDelay, [self, fails]() {
                                    auto b = self.lock();
                                    if (!b || b->destroyed_) return;
                                    if (fails) {
                                        if (b->onBannerAdLoadFailed) b->onBannerAdLoadFailed(AdError{kNoFill, "No fill."});
                                        return;
                                    }
                                    // The response text and the visible strip are in place before
                                    // the handlers run, so a handler sees the banner as loaded. A
                                    // failed load leaves both as they were.
                                    b->response_ = "local stand-in: banner " + b->unit_ + " filled";
                                    if (GameObject* strip = b->strip_.get()) strip->setActive(true);
                                    if (b->onBannerAdLoaded) b->onBannerAdLoaded();
                                    if (b->events.onAdImpressionRecorded) b->events.onAdImpressionRecorded();
                                    if (b->events.onAdPaid) b->events.onAdPaid(AdValue{0, "XXX"});
                                }});
    }
    void destroy() override {
        destroyed_ = true;
        if (GameObject* s = strip_.get()) s->world().destroy(*s);
    }
    std::string responseInfo() const override { return response_; }

    std::weak_ptr<LocalBanner> self_;

private:
    std::weak_ptr<LocalAdService*> service_;
    std::string unit_;
    Ref<GameObject> strip_;
    std::string response_;
    bool destroyed_ = false;
};

// ---- the service ----

LocalAdService::LocalAdService(World& world, AdSettings settings)
    : world_(world), settings_(std::move(settings)), self_(std::make_shared<LocalAdService*>(this)) {
    buildPanel();
}

LocalAdService::~LocalAdService() {
    // The world owns the panel, which may outlive the service. With its pointer cleared, a later
    // button press does nothing.
    if (GameObject* p = panel_.get())
        if (auto* own = p->getComponent<AdPanel>()) own->service_ = nullptr;
    *self_ = nullptr;
    // Dropping the only lasting owner makes the weak pointers in adverts, banners and queued loads
    // fail to lock. The pointer itself was nulled first for a holder that has it locked at this
    // moment.
    self_.reset();
}

void LocalAdService::buildPanel() {
    GameObject& root = world_.createObject("Anuncio");
    // Hidden before the components are added, and shown again only by show().
    root.setActive(false);
    root.addComponent<Canvas>().setSortOrder(100);
    root.addComponent<LayoutRect>().setSize(kScreenWidth, kScreenHeight);
    root.addComponent<Image>().setSprite("ui/anuncio_fondo");
    root.addComponent<AdPanel>().service_ = this;
    GameObject& ventana = world_.createObject("Ventana", &root);
    // Centres the window: (1920 - 1200) / 2 = 360 from the left and (1080 - 800) / 2 = 140 from
    // the top, with y negative going down.
    ventana.addComponent<LayoutRect>().setAnchoredPosition(360, -140);
    ventana.getComponent<LayoutRect>()->setSize(1200, 800);
    addText(ventana, "Titulo", settings_.titleKey, 100, -40, 1000, 120).setFontSize(48);
    countdown_ = &addText(ventana, "Cuenta", "", 500, -300, 200, 200);
    countdown_->setFontSize(96);
    addButton(ventana, "BtnVisitar", "ui/anuncio_visitar", "Visitar", 300, -520, 600, 120);
    Button& cerrar = addButton(ventana, "BtnCerrar", "ui/anuncio_cerrar", "Cerrar", 1060, -20, 120, 120);
    addText(cerrar.gameObject(), "Texto", settings_.closeKey, 0, 0, 120, 120);
    world_.dontDestroyOnLoad(root);
    panel_ = &root;
}

void LocalAdService::initialize(std::function<void()> onComplete) {
    // There is nothing to set up, but the completion still waits for the next update() instead of
    // running inside the caller.
    if (onComplete) post(std::move(onComplete));
}

bool LocalAdService::draw(std::optional<bool> forced, float rate) {
    // A forced outcome also leaves the generator untouched, so forcing results shifts the later
    // random numbers of a seeded run whenever the rate would have drawn one.
    if (forced) return *forced;
    // Only a rate between the ends takes a number from the generator, so a game that
    // never fails adverts draws the same mazes and waves as one without adverts.
    if (rate <= 0) return false;
    if (rate >= 1) return true;
    return random().value() < rate;
}

void LocalAdService::load(AdFormat format, const std::string& /*adUnitId*/, LoadCallback done) {
    ++loadsAsked_;
    // Drawn when the load is asked for, not when it fills, so the order of requests alone decides
    // which number each load gets.
    const bool fails = draw(failLoads_, settings_.loadFailureRate);
    std::weak_ptr<LocalAdService*> self = self_;
    pending_.push_back({world_.time().time + settings_.fillDelay, [self, format, fails, done = std::move(done)]() {
                            auto s = self.lock();
                            // A load whose service has been destroyed ends without calling its
                            // handler.
                            if (!s || !*s || !done) return;
                            if (fails) {
                                const AdError error{kNoFill, "No fill."};
                                done(nullptr, &error);
                            } else {
                                done(std::make_shared<LocalAd>(s, format), nullptr);
                            }
                        }});
}

void LocalAdService::loadInterstitial(const std::string& adUnitId, const AdRequest&, LoadCallback done) {
    load(AdFormat::Interstitial, adUnitId, std::move(done));
}

void LocalAdService::loadRewarded(const std::string& adUnitId, const AdRequest&, LoadCallback done) {
    load(AdFormat::Rewarded, adUnitId, std::move(done));
}

std::shared_ptr<BannerView> LocalAdService::createBanner(const std::string& adUnitId, AdSize size,
                                                         BannerPosition position) {
    GameObject& strip = world_.createObject("AnuncioBanner");
    strip.setActive(false);
    strip.addComponent<Canvas>().setSortOrder(90);
    const float w = static_cast<float>(size.width) * kBannerScale, h = static_cast<float>(size.height) * kBannerScale;
    // Centred across, and flush with the top or bottom edge. A 320 x 50 banner becomes 960 x 150,
    // so x is 480 and the bottom position is y = 150 - 1080 = -930, which puts its lower edge at
    // -1080.
    strip.addComponent<LayoutRect>().setAnchoredPosition((kScreenWidth - w) / 2,
                                                         position == BannerPosition::Top ? 0 : h - kScreenHeight);
    strip.getComponent<LayoutRect>()->setSize(w, h);
    strip.addComponent<Image>().setSprite("ui/anuncio_banner");
    addText(strip, "Texto", settings_.bannerKey, 0, 0, w, h);
    auto banner = std::make_shared<LocalBanner>(self_, adUnitId, strip);
    // loadAd() copies this weak pointer into its fill, so it must be set before the banner is
    // handed out; otherwise the fills would find no banner.
    banner->self_ = banner;
    return banner;
}

void LocalAdService::show(const std::shared_ptr<LocalAd>& ad, std::function<void(const Reward&)> onReward) {
    // Reached by an advert shown before or already destroyed. The second kind gets no event,
    // because the posted check drops it.
    if (!ad->canShowAd()) {
        post([ad]() {
            if (!ad->destroyed_ && ad->events.onAdFullScreenContentFailed)
                ad->events.onAdFullScreenContentFailed(AdError{kCannotShow, "The advert has already been shown."});
        });
        return;
    }
    // Marked before the outcome is known, so a failed show uses the advert up too and another try
    // needs a new load.
    ad->shown_ = true;
    const bool busy = static_cast<bool>(shown_);
    // A busy slot fails without calling draw(), so it takes no random number.
    if (busy || draw(failShows_, settings_.showFailureRate)) {
        const std::string why = busy ? "Another advert is showing." : "The advert could not be shown.";
        post([ad, why]() {
            if (!ad->destroyed_ && ad->events.onAdFullScreenContentFailed)
                ad->events.onAdFullScreenContentFailed(AdError{kCannotShow, why});
        });
        return;
    }
    shown_ = ad;
    // An interstitial's reward callback is dropped here, which lets update() test onReward_
    // without looking at the format.
    onReward_ = ad->format() == AdFormat::Rewarded ? std::move(onReward) : nullptr;
    shownAt_ = world_.time().time;
    watched_ = false;
    if (GameObject* p = panel()) p->setActive(true);
    redrawCountdown();
    // One posted step sends the three events in order. destroyed_ is tested again before each,
    // since the handler before it may have destroyed the advert.
    post([ad]() {
        if (ad->destroyed_) return;
        if (ad->events.onAdFullScreenContentOpened) ad->events.onAdFullScreenContentOpened();
        if (!ad->destroyed_ && ad->events.onAdImpressionRecorded) ad->events.onAdImpressionRecorded();
        if (!ad->destroyed_ && ad->events.onAdPaid) ad->events.onAdPaid(AdValue{0, "XXX"});
    });
}

float LocalAdService::remaining() const {
    if (!shown_ || watched_) return 0;
    return std::max(0.0f, static_cast<float>(shownAt_ + settings_.countdown - world_.time().time));
}

void LocalAdService::redrawCountdown() {
    if (Text* t = countdown_.get()) {
        const float left = remaining();
        // Rounds up, so 4.2 seconds left reads 5. The small subtraction keeps a rounding error
        // such as 3.00001 from reading 4 when 3 is meant.
        t->setText(left > 0 ? std::to_string(static_cast<int>(std::ceil(left - 1e-4f))) : std::string());
    }
}

void LocalAdService::closePanel() {
    if (!shown_) return;
    // Emptying the slot first makes a second press do nothing and lets a new advert be shown at
    // once, even before the close event is delivered.
    std::shared_ptr<LocalAd> ad = std::exchange(shown_, nullptr);
    // Closing early forfeits the reward. After the countdown this is already empty, because
    // update() has moved the callback into the posted queue.
    onReward_ = {};
    if (GameObject* p = panel()) p->setActive(false);
    post([ad]() {
        if (!ad->destroyed_ && ad->events.onAdFullScreenContentClosed) ad->events.onAdFullScreenContentClosed();
    });
}

void LocalAdService::clickAdvert() {
    if (!shown_) return;
    std::shared_ptr<LocalAd> ad = shown_;
    post([ad]() {
        if (!ad->destroyed_ && ad->events.onAdClicked) ad->events.onAdClicked();
    });
}

void LocalAdService::update() {
    const double now = world_.time().time;
    // Fills due now, in the order they were asked for; loads they ask for wait their delay.
    std::vector<std::function<void()>> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        // The tolerance absorbs rounding in the summed time, so a fill due at 2.0 is not held back
        // a frame when the clock reads 1.9999999999.
        if (it->due <= now + 1e-9) {
            due.push_back(std::move(it->fill));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    if (shown_ && !watched_ && now + 1e-9 >= shownAt_ + settings_.countdown) {
        watched_ = true;
        if (onReward_) {
            // Taken out of the member so the reward can be granted only once, and so closing the
            // panel afterwards cannot cancel it.
            auto reward = std::exchange(onReward_, nullptr);
            std::shared_ptr<LocalAd> ad = shown_;
            post([ad, reward]() {
                if (!ad->destroyed_) reward(Reward{"reward", 1});
            });
        }
    }
    redrawCountdown();
    // Both queues are in locals before any handler runs, so handlers may post or load without
    // upsetting these loops, and what they add waits for a later update. A reward posted above
    // still goes out in this one. Posted events run ahead of the fills.
    std::deque<std::function<void()>> now_posted = std::exchange(posted_, {});
    for (auto& fn : now_posted) fn();
    for (auto& fill : due) fill();
}

}  // namespace engine::ads

// The names must match the operations that buildPanel() gives its buttons, because the bindings
// refer to them by string.
GF_REGISTER_COMPONENT(engine::ads::AdPanel, "AdPanel") {
    using P = engine::ads::AdPanel;
    t.op("Cerrar", &P::Cerrar).op("Visitar", &P::Visitar);
}
