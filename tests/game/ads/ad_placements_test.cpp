// The advert placements over the local stand-in: the interstitial that outlives scene
// loads and shows on every third, the rewarded advert's ready flag and reloads, the banner,
// and the reward object that pays a life or an item only for an advert watched to its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ads/ad_settings.hpp"
#include "engine/ads/local_ad_service.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "engine/ui/ui.hpp"
#include "game/ads/agregar_recompenza_interstitial.hpp"
#include "game/ads/banner.hpp"
#include "game/ads/interstitial.hpp"
#include "game/ads/rewarded.hpp"
#include "game/interface/inventario.hpp"
#include "game/interface/slot.hpp"
#include "game/saved/guardar_y_cargar.hpp"
#include "tests/game/interface/inventory_screens.hpp"
#include "tests/support/scenes.hpp"

namespace adplacementstest {

using gatefall::Interstitial;
using gatefall::Rewarded;

// Scene path of the close button inside the advert panel. Interstitial and rewarded shows are both
// ended by clicking it, as a player would, so one path serves both fixtures.
constexpr const char* kClose = "Anuncio/Ventana/BtnCerrar";

// Base fixture for the placement tests. A test builds its scenes as text, moves time on with
// run(), and compares the lines heard() returns or the state of the placement. Each test gets its
// own world and log capture.
class Ads : public ::testing::Test {
protected:
    Ads() {
        world.setContentDir(testsupport::gameContentDir());
        engine::ads::AdSettings s;
        // These two times set the scale for the waits below. 0.1 s is before the fill and 1.1 s
        // after it; an advert closed at 1.5 s is cut short, while one closed at 2.2 s has run its
        // countdown.
        s.fillDelay = 1;
        s.countdown = 2;
        engine::ads::advertising(world).setSettings(s);
        // The cast to a reference throws if the world holds another kind of service, so a test
        // can't go on with a null pointer.
        service = &dynamic_cast<engine::ads::LocalAdService&>(engine::ads::advertising(world).service());
        // Drops whatever the setup itself recorded, so that the first heard() of a test starts
        // from an empty list.
        world.events().clear();
    }
    void run(float seconds) {
        // Adding 0.5 rounds to the nearest frame: 0.1 s gives 6 frames and 0.05 s gives 3. Plain
        // truncation would lose a frame whenever the float product fell just under a whole number.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) world.step(1 / 60.f);
    }
    // Every scene has a hook that asks for the interstitial; "boot" also holds the placement.
    void interstitialScenes(const std::string& extra = {}) {
        // The text is copied into the lambda because scenes are built on later loadScene calls,
        // when the reference parameter may no longer be valid. The same builder answers for
        // whatever scene name a test makes up.
        testsupport::buildScenesFromText(world, [extra](const std::string& name) {
            std::string objects = R"({"name": "Pide", "components": [{"type": "InvocarIntersitial"}]})";
            // Loading "boot" a second time therefore brings in a second placement, which the
            // duplicate test relies on.
            if (name == "boot") objects += R"(, {"name": "Interstitial", "components": [{"type": "Interstitial"}]})";
            // The comma is added here, so extra must be one or more whole JSON objects without a
            // leading comma.
            if (!extra.empty()) objects += "," + extra;
            return R"({"objects": [)" + objects + "]}";
        });
    }
    // The advert lines heard since the last call.
    std::vector<std::string> heard() {
        std::vector<std::string> out;
        for (const auto& e : world.events().events())
            for (const char* what : {" ad", "advert", "anner"})
                if (e.text.find(what) != std::string::npos) {
                    out.push_back(e.text);
                    // One event can match several of the words: "Loading banner ad." holds both "
                    // ad" and "anner". Stopping at the first match keeps it from being listed
                    // twice.
                    break;
                }
        // Clears the lines that did not match as well, so a check with events().contains() has to
        // come before the next heard().
        world.events().clear();
        return out;
    }
    bool panelShown() { return service->panel()->activeInHierarchy(); }

    // Declared ahead of the world, so it is built before it and destroyed after it, and still
    // captures during the world's own teardown.
    engine::LogCapture log;  // the placements' development lines, kept off the test's output
    engine::World world;
    engine::ads::LocalAdService* service = nullptr;
};

TEST_F(Ads, TheInterstitialShowsOnEveryThirdSceneLoadOnly) {
    interstitialScenes();
    world.loadScene("boot");
    // Six frames, well short of the one second fill, so the request made in the first scene finds
    // no advert.
    run(0.1f);
    EXPECT_EQ(std::vector<std::string>{"Interstitial ad is not ready yet."}, heard()) << "asked before it filled";
    EXPECT_EQ(1u, log.count(engine::LogLevel::Error)) << "an error line of the development log too";
    run(1);
    EXPECT_EQ(std::vector<std::string>{"Interstitial ad loaded."}, heard());
    EXPECT_EQ(1, Interstitial::sceneChangeCount) << "the first scene's own load counts";

    world.loadScene("a");  // load 2: the advert stays held, nothing said
    run(0.5f);
    EXPECT_TRUE(heard().empty());
    EXPECT_FALSE(panelShown());
    world.loadScene("b");  // load 3
    run(0.1f);
    // Whole lists are compared, which fixes the order of the lines and also rules out extra ones.
    EXPECT_EQ((std::vector<std::string>{"Interstitial ad full screen content opened.",
                                        "Interstitial ad recorded an impression.", "Interstitial ad paid 0 XXX."}),
              heard());
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(engine::ClickResult::Clicked, engine::clickPath(world, kClose));
    // Long enough for the follow-up advert to fill, so the closing line and the next load arrive
    // in the same batch.
    run(1.2f);
    EXPECT_EQ((std::vector<std::string>{"Interstitial ad full screen content closed.", "Interstitial ad loaded."}), heard())
        << "a closed advert is followed by the next";

    for (const char* s : {"c", "d"}) {  // loads 4 and 5
        world.loadScene(s);
        run(0.5f);
        EXPECT_FALSE(panelShown()) << s;
    }
    world.loadScene("e");  // load 6
    run(0.1f);
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(6, Interstitial::sceneChangeCount);
}

// The loads are boot, a, boot. The second boot creates another placement, yet the instance stays
// the same object and the count reaches 3 instead of starting again.
TEST_F(Ads, ALaterInterstitialRemovesItselfAndTheCountRunsOnInTheFirst) {
    interstitialScenes();
    world.loadScene("boot");
    run(0.1f);
    Interstitial* first = Interstitial::instance.get();
    ASSERT_NE(nullptr, first);
    world.loadScene("a");
    world.loadScene("boot");
    run(0.1f);
    EXPECT_EQ(first, Interstitial::instance.get());
    EXPECT_EQ(1u, world.findObjectsOfType<Interstitial>().size());
    EXPECT_EQ(3, Interstitial::sceneChangeCount);
    // Only 0.2 s has been run, less than one fill, so the single request is the one the first
    // placement made.
    EXPECT_EQ(1, service->loadsAsked()) << "the copy loaded nothing";
}

TEST_F(Ads, AFailedInterstitialLoadIsNotRetriedAndAFailedShowKeepsItsAdvert) {
    service->setFailLoads(true);
    interstitialScenes();
    world.loadScene("boot");
    // Five times the fill delay: a retry would have had time to add to both the lines and
    // loadsAsked().
    run(5);
    EXPECT_EQ((std::vector<std::string>{"Interstitial ad is not ready yet.",
                                        "Interstitial ad failed to load an ad with error: Code 3: No fill."}),
              heard());
    world.loadScene("a");
    // Loads 2 and 3 follow each other with no run between them, and a single line is heard for the
    // pair.
    world.loadScene("b");
    run(5);
    EXPECT_EQ(std::vector<std::string>{"Interstitial ad is not ready yet."}, heard());
    EXPECT_EQ(1, service->loadsAsked());

    service->setFailLoads(false);
    service->setFailShows(true);
    // Called directly because, as just shown, changing scenes does not ask for another advert
    // after a failed load.
    Interstitial::instance->LoadInterstitialAd();
    run(1.1f);
    // The result is dropped on purpose; the call only clears the line about the load.
    heard();
    // Sets a count on which a show is due, so the next call gets as far as the failing show.
    Interstitial::sceneChangeCount = 3;
    Interstitial::instance->ShowInterstitialAd();
    run(3);
    EXPECT_EQ(std::vector<std::string>{
                  "Interstitial ad failed to open full screen content with error: Code 1: The advert could not be shown."},
              heard());
    EXPECT_NE(nullptr, Interstitial::instance->_interstitialAd) << "the failed advert stays held";
    // One request from boot and one from the direct call above. The 3 s run would have exposed a
    // third.
    EXPECT_EQ(2, service->loadsAsked()) << "no new load after a failed show";
}

TEST_F(Ads, TheBannerLoadsOnceAtTheBottomAndAFailedLoadIsNotRetried) {
    testsupport::loadSceneText(world, "menu", R"({"objects": [{"name": "Anuncios", "components": [{"type": "Banner"}]}]})");
    run(1.2f);
    EXPECT_EQ((std::vector<std::string>{
                  "Creating banner view", "Loading banner ad.",
                  "Banner view loaded an ad with response : local stand-in: banner local-banner filled",
                  "Banner view recorded an impression.", "Banner view paid 0 XXX."}),
              heard());
    engine::GameObject* strip = world.find("AnuncioBanner");
    ASSERT_NE(nullptr, strip);
    EXPECT_TRUE(strip->activeInHierarchy());
    auto& banner = *world.find("Anuncios")->getComponent<gatefall::Banner>();
    // The new view is announced before the old one is destroyed, and no loading line follows:
    // creating a view does not by itself request an advert.
    banner.CreateBannerView();  // a new view replaces the one held
    EXPECT_EQ((std::vector<std::string>{"Creating banner view", "Destroying banner ad."}), heard());
    banner.DestroyAd();
    banner.DestroyAd();  // nothing held: nothing said
    EXPECT_EQ(std::vector<std::string>{"Destroying banner ad."}, heard());
    run(0.1f);
    EXPECT_EQ(nullptr, world.find("AnuncioBanner")) << "both strips are gone";

    service->setFailLoads(true);
    world.loadScene("menu");
    run(5);
    EXPECT_EQ((std::vector<std::string>{"Creating banner view", "Loading banner ad.",
                                        "Banner view failed to load an ad with error : Code 3: No fill."}),
              heard());
    // The first menu and the second menu make two; the extra CreateBannerView() call added none.
    EXPECT_EQ(2, service->loadsAsked()) << "one load a scene, and no retry";
}

TEST_F(Ads, ARewardEarnedWhereNoScreenPaysIsSaidNotLost) {
    testsupport::loadSceneText(world, "solo", R"({"objects": [{"name": "Anuncios", "components": [{"type": "Rewarded"}]}]})");
    run(1.1f);
    Rewarded::Instance->ShowRewardedAd();
    // Just past the two second countdown, so the reward is earned while the advert is still open
    // and without a click on close.
    run(2.1f);
    EXPECT_TRUE(world.events().contains("Rewarded ad reward not paid: this screen has no reward object"));
    EXPECT_TRUE(log.contains("no reward object"));
}

// A scene with a rewarded placement and a reward object on a shown screen.
std::string rewardScene(bool vida, const std::string& extraReward = {}) {
    // Builds the scene text. vida selects a life or an item as the prize. extraReward is pasted
    // inside the reward object's fields after the last list, so when not empty it must begin with
    // a comma. Premio starts inactive, which lets each test choose when the screen opens.
    return std::string(R"({"objects": [
      {"name": "GuardarYCargar", "components": [{"type": "GuardarYCargar", "fields": {"iconEspada": 0}}]},
      {"name": "Anuncios", "components": [{"type": "Rewarded"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Grid", "components": [{"type": "Inventario", "fields": {"slotHolder": "Canvas/Grid/Holder",
            "slotVacio": {"template": "slot_vacio"}, "tipoSlot": "Items"}}],
         "children": [{"name": "Holder"}]},
        {"name": "Premio", "active": false, "components": [{"type": "Button", "fields": {"onClick": [
            {"target": "Canvas/Premio", "component": "AgregarRecompenzaInterstitial", "operation": "MostrarAnuncioRewarded"}]}},
          {"type": "AgregarRecompenzaInterstitial", "fields": {"btn_Anuncio": "Canvas/Premio",
            "imgAlert": "Canvas/Premio/Alerta", "ganarVidaEnLugarDeOro": )") +
           (vida ? "true" : "false") + R"(, "espiral": "Canvas/Premio/Espiral", "brillo": "Canvas/Premio/Brillo",
            "inventario": "Canvas/Grid", "slot": "Canvas/Premio/Muestra",
            "objetosPosibleslvl1": [{"template": "item_macuahuitl_iztli"}],
            "objetosPosibleslvl2": [{"template": "item_anillo_jade"}])" + extraReward + R"(}}],
         "children": [{"name": "Alerta", "active": false}, {"name": "Espiral", "active": false},
                      {"name": "Brillo", "active": false},
                      {"template": "slot_vacio", "name": "Muestra", "active": false}]}]}
    ]})";
}

// A saved game with one item (so no new game is set up over it) and the given fields.
std::string saved(const std::string& extra) {
    // extra is a run of JSON fields without a leading comma, such as "vidas":0.
    return inventorytest::record({inventorytest::item("Arma", "Macuahuitl", 1, 1, 20, 15, 0)}, extra);
}

class Rewards : public Ads {
protected:
    void open(bool vida, const std::string& datos = {}) {
        // Stored before the scene loads, so that the scene's GuardarYCargar can find it. An empty
        // argument leaves the store as it was.
        if (!datos.empty()) world.store().set("datos", datos);
        testsupport::loadSceneText(world, "premios", rewardScene(vida));
        // Leaves the advert 0.9 s short of its fill, which is why tests follow open() with run(1).
        run(0.1f);
    }
    engine::Button& button() { return *world.find("Canvas/Premio")->getComponent<engine::Button>(); }
    void openScreen() {
        // Switching off first guarantees a fresh activation even if the screen is already open;
        // the button takes its state from the advert at that moment.
        world.find("Canvas/Premio")->setActive(false);
        world.find("Canvas/Premio")->setActive(true);
        run(0.05f);
    }
    // Looks the instance up on each call, so it follows the current scene after a reload.
    gatefall::GuardarYCargar& datos() { return *gatefall::GuardarYCargar::Instance; }
    // Presses the advert button, then closes the advert `after` seconds into it.
    void watch(float after) {
        // A failed ASSERT leaves this helper only; the calling test carries on.
        ASSERT_EQ(engine::ClickResult::Clicked, engine::clickPath(world, "Canvas/Premio"));
        run(after);
        ASSERT_EQ(engine::ClickResult::Clicked, engine::clickPath(world, kClose));
        // Shorter than a fill, so the next advert is not yet loaded when this returns.
        run(0.5f);
    }
};

TEST_F(Rewards, TheReadyFlagFallsOnEveryShowAndRisesOnlyWithTheNextLoad) {
    open(true);
    Rewarded& r = *Rewarded::Instance;
    // At 0.1 s nothing has filled, so this call shows no advert and still lowers the flag.
    r.ShowRewardedAd();
    EXPECT_FALSE(r.adCargado) << "even with no advert held";
    run(1);
    EXPECT_TRUE(r.adCargado);
    r.ShowRewardedAd();
    EXPECT_FALSE(r.adCargado);
    // Longer than a fill, so a reload begun at the show, not at the close, would have raised the
    // flag by now.
    run(3);
    EXPECT_FALSE(r.adCargado) << "still showing";
    EXPECT_EQ(engine::ClickResult::Clicked, engine::clickPath(world, kClose));
    run(0.5f);
    EXPECT_FALSE(r.adCargado);
    run(1);
    EXPECT_TRUE(r.adCargado) << "the next advert loaded after the close";
}

TEST_F(Rewards, AFailedRewardedLoadWaitsForTheNextSceneAndAFailedShowLoadsAgain) {
    service->setFailLoads(true);
    open(true);
    run(5);
    EXPECT_FALSE(Rewarded::Instance->adCargado);
    EXPECT_EQ(1, service->loadsAsked()) << "not retried in this scene";
    EXPECT_EQ(std::vector<std::string>{"Rewarded ad failed to load an ad with error : Code 3: No fill."}, heard());

    service->setFailLoads(false);
    world.loadScene("premios");
    run(1.1f);
    EXPECT_TRUE(Rewarded::Instance->adCargado) << "the next scene's placement loads again";
    EXPECT_EQ(2, service->loadsAsked());

    service->setFailShows(true);
    heard();
    Rewarded::Instance->ShowRewardedAd();
    // Nobody closes anything here: the failed show itself starts the next load, and 1.1 s covers
    // its fill.
    run(1.1f);
    EXPECT_EQ((std::vector<std::string>{
                  "Rewarded ad failed to open full screen content with error : Code 1: The advert could not be shown.",
                  "Rewarded ad loaded."}),
              heard());
    EXPECT_TRUE(Rewarded::Instance->adCargado);
}

TEST_F(Rewards, TheButtonFollowsTheAdvertAsItStoodWhenTheScreenOpened) {
    open(true);
    world.find("Canvas/Premio")->setActive(true);
    EXPECT_FALSE(button().interactable()) << "nothing loaded yet";
    // The advert fills at about 1 s, while the screen is already open.
    run(2);
    EXPECT_TRUE(Rewarded::Instance->adCargado);
    EXPECT_FALSE(button().interactable()) << "a load does not wake an open screen";
    EXPECT_FALSE(world.find("Canvas/Premio/Alerta")->activeSelf());
    openScreen();
    EXPECT_TRUE(button().interactable());
    EXPECT_TRUE(world.find("Canvas/Premio/Alerta")->activeSelf());
}

TEST_F(Rewards, AWatchedAdvertPaysOneLifeSavedAtOnceAndAnEarlyCloseNothing) {
    open(true, saved("\"vidas\":0"));
    run(1);
    openScreen();
    watch(1.5f);
    EXPECT_EQ(0, datos().vidas) << "closed before the countdown ended";
    EXPECT_FALSE(world.events().contains("advert reward"));

    // With the half second inside watch(), 1.5 s have passed since the close, enough for the next
    // advert to fill.
    run(1);
    openScreen();
    watch(2.2f);
    EXPECT_EQ(1, datos().vidas);
    // Reads the stored text as well as the live value, so a life added only in memory would fail.
    // A missing record becomes an empty string and fails the same way.
    EXPECT_NE(std::string::npos, world.store().get("datos").value_or("").find("\"vidas\":1")) << "saved at once";
    EXPECT_TRUE(world.events().contains("advert reward: one life (lives 1)"));
}

TEST_F(Rewards, AnItemPrizeComesFromTheListForTheProgressAtLevel1) {
    struct Case {
        int mapas;
        const char* nombre;
    };
    // The two cases sit on either side of the switch: 16 maps still draws from the first list, 17
    // from the second. Each list holds one template, so the expected name is certain.
    for (const Case c : {Case{16, "Macuahuitl iztli"}, Case{17, "Anillo de jade"}}) {
        SCOPED_TRACE(c.mapas);
        open(false, saved("\"mapas\":" + std::to_string(c.mapas)));
        const std::size_t before = datos().ItemsInventario().size();
        run(1);
        openScreen();
        watch(2.2f);
        const auto items = datos().ItemsInventario();
        // Stops the test before front() could be called on an empty list.
        ASSERT_EQ(before + 1, items.size());
        EXPECT_EQ(c.nombre, items.front().nombre) << "the newest item comes first";
        EXPECT_EQ(1, items.front().lvl);
        auto& muestra = *world.find("Canvas/Premio/Muestra")->getComponent<gatefall::Slot>();
        EXPECT_EQ(c.nombre, muestra.nombre);
        EXPECT_TRUE(muestra.gameObject().activeSelf()) << "revealed";
        EXPECT_TRUE(world.find("Canvas/Premio/Espiral")->activeSelf());
        EXPECT_TRUE(world.find("Canvas/Premio/Brillo")->activeSelf());
        auto& grid = *world.find("Canvas/Grid")->getComponent<gatefall::Inventario>();
        ASSERT_FALSE(grid.slots().empty());
        EXPECT_EQ(c.nombre, grid.slots().front()->nombre) << "the grid shows it first";
        world.store().remove("datos");
    }
}

TEST_F(Rewards, ATemplateOfAHigherLevelStillPaysLevel1) {
    open(false, saved("\"mapas\":2"));
    openScreen();
    auto& pago = *gatefall::AgregarRecompenzaInterstitial::Instance;
    gatefall::Slot* premio = pago.objetosPosibleslvl1.front().get();
    ASSERT_NE(nullptr, premio);
    // Changes the template itself, so a level copied from it would show up as 7 in the inventory.
    premio->lvl = 7;
    // Called directly, without an advert. With vida false it pays an item, and 2 maps selects the
    // first list, whose template was just changed.
    pago.Ganar100Oro();
    EXPECT_EQ(1, datos().ItemsInventario().front().lvl);
}

}  // namespace adplacementstest
