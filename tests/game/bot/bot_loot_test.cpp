// The autopilot and the loot lying in a level: it presses the pickup's own button, through
// the player's controls, once it stands by the pickup, and leaves loot it is not near.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/core/random.hpp"
#include "engine/scene/assets.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "game/bot/autopilot.hpp"
#include "game/bot/input_channel.hpp"
#include "game/bot/world_input.hpp"
#include "game/saved/guardar_y_cargar.hpp"
#include "tests/support/scenes.hpp"

namespace botloottest {

using gatefall::PlayerInput;

constexpr float kFrame = 1.0f / 60;

// Every button the bot clicks, passed on to the game.
class Clicks final : public gatefall::InputChannel {
public:
    explicit Clicks(gatefall::InputChannel& next) : next_(next) {}
    void send(const PlayerInput& input) override {
        if (input.kind == PlayerInput::Kind::Click) clicked.insert(input.name);
        next_.send(input);
    }
    std::set<std::string> clicked;

private:
    gatefall::InputChannel& next_;
};

TEST(BotLoot, TheBotPicksUpThePotionItStandsByAndLeavesTheGoldAcrossTheYard) {
    engine::World world;
    world.setStore(std::make_unique<engine::MemoryStore>());
    engine::random().seed(2);
    testsupport::readScenesFrom(world, testsupport::gameContentDir());
    world.loadScene("arena");
    world.step(kFrame);  // a new game: 2 potions, 100 coins
    engine::GameObject* warrior = world.find("Player");
    ASSERT_NE(nullptr, warrior);
    const engine::Vec3 aqui = warrior->transform().position();
    world.instantiate(world.assets().templateObject("botin_pocion"), engine::Vec3{aqui.x, 0, aqui.z})
        .setName("Pocion@0_0");
    world.instantiate(world.assets().templateObject("botin_oro"), engine::Vec3{aqui.x + 12, 0, aqui.z})
        .setName("Oro@12_0");

    gatefall::WorldInput hands(world);
    Clicks clicks(hands);
    gatefall::Autopilot bot(world, clicks);
    for (int i = 0; i < 180 && !bot.finished(); ++i) {
        bot.frame();
        world.step(kFrame);
    }
    EXPECT_EQ(1u, clicks.clicked.count("Pocion@0_0/Recoger"));
    EXPECT_EQ(3, gatefall::GuardarYCargar::Instance->pocionHP);
    EXPECT_FALSE(world.find("Pocion@0_0")->activeSelf());
    EXPECT_EQ(0u, clicks.clicked.count("Oro@12_0/Recoger")) << "out of reach";
    EXPECT_TRUE(world.find("Oro@12_0")->activeSelf());
}

}  // namespace botloottest
