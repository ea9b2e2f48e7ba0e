// The advertising stand-in: fills after its delay of game time, fails on request or by
// its rates (from the game's seeded generator), and shows a panel whose countdown must
// end before a rewarded advert pays; everything reaches its handlers from a frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ads/ad_settings.hpp"
#include "engine/ads/ads.hpp"
#include "engine/ads/local_ad_service.hpp"
#include "engine/core/random.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/ui.hpp"

namespace localadstest {

using namespace engine::ads;

// Takes adverts through loading, showing and closing in a World that moves only when a test steps
// it, so delays and countdowns are counted in frames, not in real time. A load is answered in a
// later frame through a callback, which hooks the advert's events to one list of strings;
// comparing that list checks both what happened and in what order. A shown advert opens a panel in
// the world, whose buttons the tests click by path. Steps must therefore follow a load or a click
// before its outcome is looked at.
constexpr float kFrame = 1.0f / 60;

class LocalAds : public ::testing::Test {
protected:
    LocalAds() {
        AdSettings s;
        // The timings below rest on these two: one second to fill, three seconds of countdown.
        s.fillDelay = 1;
        s.countdown = 3;
        advertising(world).setSettings(s);
        // A cast to a reference throws if the world has another kind of service, so the fixture
        // fails at once instead of keeping a null pointer. The pointer does not own the service.
        service = &dynamic_cast<LocalAdService&>(advertising(world).service());
    }
    void run(float seconds) {
        // Adding 0.5 rounds to the nearest frame: 0.9 s is 54 frames even if the float division
        // comes out just under 54, which plain truncation would turn into 53.
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) world.step(kFrame);
    }
    // Loads a rewarded advert and notes every event of it in `seen`.
    void loadRewarded() {
        service->loadRewarded("unit", AdRequest{{"k"}}, [this](std::shared_ptr<FullScreenAd> a, const AdError* e) {
            // Stored before the failure check, so a failed load leaves ad null.
            ad = a;
            if (e) seen.push_back("failed to load: " + e->text());
            if (!a) return;
            seen.push_back("loaded");
            // Hooked as soon as the advert arrives, before any test can show it, so that no event
            // is missed.
            a->events.onAdFullScreenContentOpened = [this] { seen.push_back("opened"); };
            a->events.onAdFullScreenContentClosed = [this] { seen.push_back("closed"); };
            a->events.onAdFullScreenContentFailed = [this](const AdError&) { seen.push_back("failed to show"); };
            a->events.onAdImpressionRecorded = [this] { seen.push_back("impression"); };
            a->events.onAdPaid = [this](const AdValue&) { seen.push_back("paid"); };
            a->events.onAdClicked = [this] { seen.push_back("clicked"); };
        });
    }
    void show() {
        // The reward handler goes in with the call to show, while the other events are members set
        // on the advert.
        ad->show([this](const Reward&) { seen.push_back("reward"); });
    }

    // Declared before ad, and members are destroyed in reverse order, so the fixture lets go of
    // its advert while the world still exists.
    engine::World world;
    LocalAdService* service = nullptr;
    std::shared_ptr<FullScreenAd> ad;
    std::vector<std::string> seen;
};

TEST_F(LocalAds, AnAdvertFillsAfterItsDelayOfGameTime) {
    loadRewarded();
    run(0.9f);
    EXPECT_TRUE(seen.empty()) << "not before the delay";
    // Now 66 frames, or 1.1 s, in all. Keeping 0.1 s away from the delay on both sides avoids
    // depending on the exact frame in which the summed floats reach one second.
    run(0.2f);
    ASSERT_EQ(std::vector<std::string>{"loaded"}, seen);
    EXPECT_TRUE(ad->canShowAd());
    EXPECT_EQ(AdFormat::Rewarded, ad->format());
}

TEST_F(LocalAds, TheRewardComesOnlyWhenTheCountdownEndsAndBeforeTheClose) {
    loadRewarded();
    run(1.1f);
    show();
    // Checked before any frame runs: the advert is spent from the call to show, not from its
    // opening.
    EXPECT_FALSE(ad->canShowAd()) << "an advert shows once";
    {
        engine::GameObject* panel = service->panel();
        ASSERT_NE(nullptr, panel);
        EXPECT_TRUE(panel->activeInHierarchy());
        EXPECT_EQ("3", panel->find("Ventana/Cuenta")->getComponent<engine::Text>()->text());
    }
    run(1.5f);
    EXPECT_EQ((std::vector<std::string>{"loaded", "opened", "impression", "paid"}), seen);
    // Half of the three seconds is gone, and the remaining 1.5 is shown as 2, not cut down to 1.
    EXPECT_EQ("2", service->panel()->find("Ventana/Cuenta")->getComponent<engine::Text>()->text());
    EXPECT_EQ(engine::ClickResult::Clicked, engine::clickPath(world, "Anuncio/Ventana/BtnVisitar"));
    // Brings the time since the show to 3.1 s, just past the countdown; clicking the visit button
    // has not stopped it.
    run(1.6f);
    EXPECT_EQ("reward", seen.back()) << "the countdown is over";
    EXPECT_TRUE(service->panel()->activeInHierarchy()) << "the player still closes it";
    EXPECT_EQ(engine::ClickResult::Clicked, engine::clickPath(world, "Anuncio/Ventana/BtnCerrar"));
    // The close is reported from a frame, not from inside the click, so the world has to move
    // before the list is compared.
    run(kFrame * 2);
    EXPECT_EQ((std::vector<std::string>{"loaded", "opened", "impression", "paid", "clicked", "reward", "closed"}), seen);
    EXPECT_FALSE(service->panel()->activeInHierarchy());
}

TEST_F(LocalAds, ClosedEarlyAnAdvertPaysNoReward) {
    loadRewarded();
    run(1.1f);
    show();
    // A tenth of a second short of the countdown, the tightest case these tests try.
    run(2.9f);
    EXPECT_EQ(engine::ClickResult::Clicked, engine::clickPath(world, "Anuncio/Ventana/BtnCerrar"));
    // Long enough for the countdown to have run out, had the close not ended it.
    run(5);
    EXPECT_EQ((std::vector<std::string>{"loaded", "opened", "impression", "paid", "closed"}), seen);
}

TEST_F(LocalAds, FailsLoadsAndShowsWhenToldTo) {
    service->setFailLoads(true);
    loadRewarded();
    run(1.1f);
    EXPECT_EQ(std::vector<std::string>{"failed to load: Code 3: No fill."}, seen);
    EXPECT_EQ(nullptr, ad);

    seen.clear();
    // An empty optional withdraws the order to fail, so this load succeeds, and the failure can be
    // forced on the show instead.
    service->setFailLoads(std::nullopt);
    service->setFailShows(true);
    loadRewarded();
    run(1.1f);
    show();
    run(5);
    // A failed show raises its failure alone: no opening, impression or payment comes before it.
    EXPECT_EQ((std::vector<std::string>{"loaded", "failed to show"}), seen) << "no reward, no panel";
    EXPECT_FALSE(service->panel()->activeInHierarchy());
}

TEST_F(LocalAds, ASeedReplaysTheRandomFailures) {
    service->settings().loadFailureRate = 0.5f;
    auto outcomes = [&](std::uint64_t seed) {
        // Seeded before the loads are requested, so whatever they draw starts from the same point
        // in both calls.
        engine::random().seed(seed);
        std::string out;
        // With even chances, 24 loads all ending alike has odds of about 1 in 8 million, so both
        // letters can be expected below.
        for (int i = 0; i < 24; ++i) {
            service->loadInterstitial("unit", {}, [&out](std::shared_ptr<FullScreenAd> a, const AdError*) { out += a ? 'y' : 'n'; });
        }
        // Must outlast the fill delay: the callbacks hold a reference to the local out, which is
        // gone once this lambda returns.
        run(1.1f);
        return out;
    };
    const std::string first = outcomes(11);
    // The second round runs in the same world after the first, so equal results also show that
    // earlier loads leave no trace in the outcome.
    EXPECT_EQ(first, outcomes(11));
    EXPECT_NE(std::string::npos, first.find('y'));
    EXPECT_NE(std::string::npos, first.find('n'));
}

TEST_F(LocalAds, AdvertsThatNeverFailTakeNothingFromTheGenerator) {
    engine::random().seed(5);
    loadRewarded();
    run(1.1f);
    show();
    run(4);
    // Takes the next number after a whole advert, to be compared with the first one from the same
    // seed. Had the advert drawn even one, this would be a later number of the sequence.
    const std::uint64_t after = engine::random().nextU64();
    engine::random().seed(5);
    EXPECT_EQ(engine::random().nextU64(), after) << "mazes and waves draw what they drew without adverts";
}

TEST_F(LocalAds, ThePanelExistsHiddenFromTheStartAndOutlivesSceneLoads) {
    EXPECT_TRUE(engine::isButtonPath(world, "Anuncio/Ventana/BtnCerrar")) << "an input script can name it before play";
    EXPECT_FALSE(service->panel()->activeInHierarchy());
    loadRewarded();
    run(1.1f);
    show();
    // The new scene builds only this object, so a panel found afterwards cannot have come from the
    // scene.
    world.setSceneBuilder([](engine::World& w, engine::Scene&) { w.createObject("Suelo"); });
    world.loadScene("otra");
    ASSERT_NE(nullptr, service->panel());
    EXPECT_TRUE(service->panel()->activeInHierarchy());
}

TEST_F(LocalAds, ADestroyedAdvertRaisesNothingAndAStrayCloseDoesNothing) {
    loadRewarded();
    run(1.1f);
    show();
    // No frame has run since show, so the opening is still unreported; destroying the advert now
    // must drop it along with everything after it.
    ad->destroy();
    EXPECT_FALSE(service->panel()->activeInHierarchy());
    EXPECT_EQ(engine::ClickResult::NotActive, engine::clickPath(world, "Anuncio/Ventana/BtnCerrar"));
    run(5);
    EXPECT_EQ(std::vector<std::string>{"loaded"}, seen);
}

TEST_F(LocalAds, ABannerShowsItsStripOnceLoaded) {
    auto banner = service->createBanner("unit", AdSize::banner(), BannerPosition::Bottom);
    bool loaded = false;
    banner->onBannerAdLoaded = [&] { loaded = true; };
    // The strip exists as soon as the banner is created, though it stays inactive until an advert
    // has loaded.
    engine::GameObject* strip = world.find("AnuncioBanner");
    ASSERT_NE(nullptr, strip);
    banner->loadAd({});
    run(0.5f);
    EXPECT_FALSE(strip->activeInHierarchy());
    // Brings the total to 1.1 s, past the one-second delay that banners share with full-screen
    // adverts.
    run(0.6f);
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(strip->activeInHierarchy());
    EXPECT_FALSE(banner->responseInfo().empty());
    auto* rect = strip->getComponent<engine::LayoutRect>();
    // Heights are counted downwards as negative numbers from the top of a screen 1080 high, and y
    // is the upper edge: a strip 100 high would have y at -980.
    EXPECT_FLOAT_EQ(-1080, rect->y() - rect->height()) << "its lower edge is the screen's";
    banner->destroy();
    // One frame is allowed for the removal, so the strip need not vanish inside destroy() itself.
    world.step(kFrame);
    EXPECT_EQ(nullptr, world.find("AnuncioBanner"));
}

}  // namespace localadstest
