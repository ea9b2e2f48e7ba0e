// The autopilot on the test levels, in process: it clears the maze and its boss from a new
// game and presses on, it reaches the game through the player's controls and nothing else,
// and a level it cannot win costs it its potions and lives.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/event_log.hpp"
#include "engine/core/random.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "engine/ui/ui.hpp"
#include "game/ads/interstitial.hpp"
#include "game/ads/rewarded.hpp"
#include "game/bot/autopilot.hpp"
#include "game/bot/world_input.hpp"
#include "game/map/bloques.hpp"
#include "game/map/nivel_de_mapa_select.hpp"
#include "game/map/spawn_enemy_ramdon.hpp"
#include "game/saved/guardar_y_cargar.hpp"
#include "tests/game/bot/bot_levels.hpp"

namespace autopilottest {

using gatefall::Autopilot;
using gatefall::InputChannel;
using gatefall::PlayerInput;

constexpr float kFrame = 1.0f / 60;

// Every input the bot sends, checked as it is sent, then passed on (or not).
class Recorder final : public InputChannel {
public:
    Recorder(engine::World& world, InputChannel* next) : world_(world), next_(next) {}
    void send(const PlayerInput& input) override {
        sent.push_back(input);
        if (input.kind == PlayerInput::Kind::Click) {
            clicked.insert(input.name);
            EXPECT_TRUE(engine::isButtonPath(world_, input.name)) << input.name << " is not a button";
        }
        if (input.kind == PlayerInput::Kind::Joystick) {
            EXPECT_LE(std::fabs(input.x), 1.0f);
            EXPECT_LE(std::fabs(input.y), 1.0f);
        }
        if (next_) next_->send(input);
    }
    std::vector<PlayerInput> sent;
    std::set<std::string> clicked;

private:
    engine::World& world_;
    InputChannel* next_;
};

class BotLevel : public ::testing::Test {
protected:
    void open(std::initializer_list<const char*> levels, std::uint64_t seed) {
        world = std::make_unique<engine::World>();
        world->setContentDir(bottest::makeContent(dir.path(), levels));
        world->setStore(std::make_unique<engine::MemoryStore>());
        engine::random().seed(seed);
        engine::loadSceneList(*world);
        world->loadScene(0);
    }
    // As the map selection screen starts a map: after the first scene has set itself up.
    void startMap(int map) {
        world->step(kFrame);
        auto* seleccion = gatefall::NivelDeMapaSelect::Instance.get();
        ASSERT_NE(nullptr, seleccion);
        seleccion->MapaSeleccionado(map);
        seleccion->NivelSeleccionado((map - 1) % 4 + 1);
        seleccion->ScenaSeleccionada((map - 1) / 4 + 1);
        world->loadScene((map - 1) / 4 + 1);
    }
    // Plays until `done` or the bot stops, for at most `seconds` of game time.
    template <class Done>
    void play(Autopilot& bot, double seconds, Done done) {
        const double end = world->time().time + seconds;
        while (world->time().time < end) {
            bot.frame();
            if (bot.finished() || done()) return;
            world->step(kFrame);
        }
    }
    std::size_t lines(const std::string& fragment) const {
        std::size_t n = 0;
        for (const auto& e : world->events().events()) n += e.text.find(fragment) != std::string::npos;
        return n;
    }

    testsupport::TempDir dir{"gatefall-bot"};
    std::unique_ptr<engine::World> world;
};

TEST_F(BotLevel, TheBotClearsTheMazeAndItsBossFromANewGameAndPressesOnToTheNextMap) {
    for (std::uint64_t seed : {1, 2, 3}) {
        SCOPED_TRACE(seed);
        open({"bot_laberinto"}, seed);
        startMap(1);
        gatefall::WorldInput hands(*world);
        Autopilot bot(*world, hands);
        play(bot, 120, [&] { return !bot.clears().empty(); });
        ASSERT_EQ(1u, bot.clears().size()) << bot.doing();
        EXPECT_EQ(1, bot.clears()[0].map);

        // Every block with a fight was fought to its end, the boss's last.
        const auto blocks = world->findObjectsOfType<gatefall::Bloques>().size();
        ASSERT_GE(blocks, 4u);
        ASSERT_EQ(blocks - 1, bot.fights().size()) << "every block but the start has a fight";
        for (const auto& f : bot.fights()) EXPECT_GE(f.end, f.start) << f.name << " " << f.where;
        EXPECT_TRUE(bot.fights().back().boss);
        EXPECT_EQ(1u, lines("map 2 unlocked"));
        EXPECT_EQ(2, gatefall::GuardarYCargar::Instance->mapas);
        EXPECT_EQ(0u, lines("warrior dies")) << "level 1 is no match for a new game's sword";

        // The boss's reward shows the next-map button; the bot presses it.
        play(bot, 10, [&] { return gatefall::NivelDeMapaSelect::Instance->MapaSeleccionado() == 2; });
        EXPECT_EQ(1u, lines("next map 2 (scene 1, level 2): loading scene 1"));
        EXPECT_FALSE(bot.finished()) << bot.outcome();
    }
}

TEST_F(BotLevel, WithoutANextMapButtonTheBotStopsAfterTheUnlockAndSaysSo) {
    open({"bot_laberinto"}, 4);
    startMap(1);
    world->step(kFrame);  // the maze is laid out
    engine::GameObject* pantalla = world->find("BloqueFinal/Recompensa/Pantalla");
    ASSERT_NE(nullptr, pantalla);
    world->destroy(*pantalla);  // the level screen as the game's own has it: no way on
    gatefall::WorldInput hands(*world);
    Autopilot bot(*world, hands);
    play(bot, 120, [] { return false; });
    ASSERT_TRUE(bot.finished()) << bot.doing();
    EXPECT_FALSE(bot.lost());
    EXPECT_EQ("cleared map 1; the level screen has no next-map button to press on with", bot.outcome());
    EXPECT_EQ(1u, bot.clears().size());
    EXPECT_EQ(1u, lines("map 2 unlocked"));
    EXPECT_EQ(0u, lines("next map"));
}

TEST_F(BotLevel, TheBotReachesTheGameOnlyThroughThePlayersControls) {
    open({"bot_laberinto"}, 5);
    startMap(1);
    gatefall::WorldInput hands(*world);
    Recorder recorder(*world, &hands);
    Autopilot bot(*world, recorder);
    play(bot, 120, [&] { return lines("next map 2") > 0; });
    ASSERT_EQ(1u, lines("next map 2")) << bot.doing();

    std::set<PlayerInput::Kind> kinds;
    for (const auto& i : recorder.sent) kinds.insert(i.kind);
    for (PlayerInput::Kind k : kinds)
        EXPECT_TRUE(k == PlayerInput::Kind::Joystick || k == PlayerInput::Kind::Click) << static_cast<int>(k);
    // The screen's own buttons, found by what they do; and the one the boss's reward shows.
    for (const char* path : {"Canvas/BtnAtaque", "Canvas/BtnDash", "Canvas/BtnCuadrado",
                             "BloqueFinal/Recompensa/Pantalla/BtnSiguienteMapa"})
        EXPECT_EQ(1u, recorder.clicked.count(path)) << path;
}

TEST_F(BotLevel, ABotWithItsHandsTiedLeavesTheGameAsAGameWithoutABot) {
    auto run = [&](bool withBot) {
        open({"bot_laberinto"}, 9);
        startMap(1);
        Recorder tied(*world, nullptr);
        std::optional<Autopilot> bot;
        if (withBot) bot.emplace(*world, tied);
        for (int i = 0; i < 60 * 20; ++i) {
            if (bot) bot->frame();
            world->step(kFrame);
        }
        if (withBot) {
            EXPECT_FALSE(tied.sent.empty()) << "the bot tried to play";
        }
        std::vector<std::string> log;
        for (const auto& e : world->events().events()) log.push_back(std::to_string(e.time) + " " + e.text);
        bot.reset();
        world.reset();
        return log;
    };
    const auto withBot = run(true);
    const auto without = run(false);
    EXPECT_EQ(without, withBot);
}

TEST_F(BotLevel, ALostFightCostsEveryPotionAndLifeAndThenTheBotStops) {
    open({"bot_jaguar_invencible"}, 2);
    startMap(1);
    gatefall::WorldInput hands(*world);
    Autopilot bot(*world, hands);
    for (const auto& e : world->events().events()) bot.hear(e);
    world->events().setSink([&bot](const engine::GameEvent& e) { bot.hear(e); });
    play(bot, 120, [] { return false; });
    ASSERT_TRUE(bot.finished()) << bot.doing();
    EXPECT_TRUE(bot.lost());
    EXPECT_EQ("dead with no lives left on map 1", bot.outcome());
    EXPECT_EQ(2, bot.tally().potions) << "a new game's two potions";
    EXPECT_EQ(2, bot.tally().revivals) << "and its two lives";
    EXPECT_EQ(3, bot.tally().deaths);
    EXPECT_EQ(0, bot.tally().dealt) << "the jaguar's defence takes every hit";
    EXPECT_GT(bot.tally().taken, 150);
    EXPECT_EQ(0, gatefall::GuardarYCargar::Instance->vidas);
    EXPECT_EQ(0, gatefall::GuardarYCargar::Instance->pocionHP);
    EXPECT_TRUE(bot.clears().empty());
}

// An interstitial that covers the screen mid-level is closed through its panel's close
// button, as a player would, and the level is still cleared.
TEST_F(BotLevel, TheBotClosesAnInterstitialThatCoversTheScreenAndPlaysOn) {
    open({"bot_laberinto"}, 1);
    startMap(1);
    gatefall::WorldInput real(*world);
    Recorder passOn(*world, &real);
    Autopilot bot(*world, passOn);
    play(bot, 3, [] { return false; });
    gatefall::Interstitial* placement = gatefall::Interstitial::instance.get();
    ASSERT_NE(nullptr, placement) << "the first scene holds the placement";
    ASSERT_NE(nullptr, placement->_interstitialAd) << "loaded by now";
    gatefall::Interstitial::sceneChangeCount = 3;
    placement->ShowInterstitialAd();
    ASSERT_TRUE(world->find("Anuncio")->activeInHierarchy()) << "the advert's panel covers the screen";
    play(bot, 1, [] { return false; });
    EXPECT_FALSE(world->find("Anuncio")->activeInHierarchy());
    EXPECT_EQ(1u, lines("Interstitial ad full screen content opened."));
    EXPECT_EQ(1u, passOn.clicked.count("Anuncio/Ventana/BtnCerrar"));
    EXPECT_EQ(1u, lines("Interstitial ad full screen content closed."));
    play(bot, 120, [&] { return !bot.clears().empty(); });
    EXPECT_EQ(1u, bot.clears().size()) << bot.doing();
}

// Out of lives on the game-over panel, the bot watches the advert for a life to its end
// (closing it early would pay nothing) and revives with it.
TEST_F(BotLevel, OutOfLivesTheBotWatchesTheAdvertForALifeToItsEndAndRevives) {
    open({"bot_jaguar_invencible"}, 2);
    startMap(1);
    world->createObject("Anuncios").addComponent<gatefall::Rewarded>();
    gatefall::WorldInput real(*world);
    Recorder hands(*world, &real);
    Autopilot bot(*world, hands);
    for (const auto& e : world->events().events()) bot.hear(e);
    world->events().setSink([&bot](const engine::GameEvent& e) { bot.hear(e); });
    play(bot, 240, [&] { return lines("advert reward: one life") >= 2; });
    ASSERT_EQ(2u, lines("advert reward: one life")) << bot.doing() << " / " << bot.outcome();
    EXPECT_EQ(1u, hands.clicked.count("Canvas/GameOver/BtnAnuncio"));
    // Each advert was closed only after it paid.
    std::size_t earned = 0;
    for (const auto& e : world->events().events()) {
        if (e.text.find("earned its reward") != std::string::npos) ++earned;
        if (e.text == "Rewarded ad full screen content closed.") {
            EXPECT_GE(earned, 1u) << "closed before it paid, at " << e.time;
        }
    }
    play(bot, 2, [] { return false; });
    EXPECT_EQ(4, bot.tally().revivals) << "a new game's two lives, then one per advert";
    EXPECT_FALSE(bot.lost());
}

}  // namespace autopilottest
