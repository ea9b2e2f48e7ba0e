// The narration's words for each of the game's events: the lines every replay compares.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/world.hpp"
#include "game/events/narration.hpp"

namespace narrationtest {

using namespace gatefall::events;
using gatefall::Narration;

// One row of the table: the text an event produced beside the exact text it must match, spaces
// included.
struct Case {
    // Filled while the table is being built, so every row's Narration has run before the first
    // comparison; an exception from one of them would end the test with no row compared.
    std::string line;
    std::string expected;
};

// Some values in the records leave no trace in the words: the dash's 1.5, the skill's 8 and the
// last flag of EnemyDies. Blanco::Warrior and Blanco::Dummy print a fixed noun in place of the
// name given, while Enemy and Dog print the name itself.
TEST(Narration, WritesEachEventInTheGamesOwnWords) {
    // Amounts follow more than one format. Damage of 0.04 leaves a gap of two spaces for the
    // warrior but reads 0 for an enemy, and the dog's 0 leaves the same gap. A tie rounds up, so
    // 12.25 reads 12.3 and a coin text of 2.5 reads +3, while the same 2.5 paid by a dying enemy
    // stays 2.5. A payment of nullopt drops the whole clause.
    const std::vector<Case> cases = {
        {Narration(Damage{Blanco::Warrior, "Player", 10.94f, "GolpeMuneco"}), "warrior takes 10.9 from GolpeMuneco"},
        {Narration(Damage{Blanco::Warrior, "Player", 0.04f, "Pinchos"}), "warrior takes  from Pinchos"},
        {Narration(Damage{Blanco::Enemy, "GuerreroJaguar", 28.5f, "Atack1"}), "GuerreroJaguar takes 28.5 from Atack1"},
        {Narration(Damage{Blanco::Enemy, "GuerreroJaguar", 0.04f, "Atack1"}), "GuerreroJaguar takes 0 from Atack1"},
        {Narration(Damage{Blanco::Dog, "Perro", 0, "GolpeJaguar"}), "Perro takes  from GolpeJaguar"},
        {Narration(Damage{Blanco::Dummy, "Muneco", 12.25f, "Atack2"}), "dummy takes 12.3 from Atack2"},
        {Narration(CriticalText{7.8f, "the warrior"}), "critical text 7.8 above the warrior"},
        {Narration(WarriorDies{}), "warrior dies"},
        {Narration(WarriorRescued{}), "warrior rescued at 1 health"},
        {Narration(WarriorRevives{2}), "warrior revives (lives left 2)"},
        {Narration(WarriorStunned{}), "warrior stunned"},
        {Narration(StunEnds{}), "stun ends"},
        {Narration(Dash{1.5f}), "warrior dashes"},
        {Narration(DashRefused{}), "dash refused: recharging"},
        {Narration(DashReady{}), "dash ready"},
        {Narration(ComboHit{3}), "combo hit 3"},
        {Narration(Skill{"AreaSol", 8}), "skill AreaSol"},
        {Narration(EnemyDies{"JefeJaguar", 25.0f, true}), "JefeJaguar dies, paying 25 coins"},
        {Narration(EnemyDies{"Tzitzimitl", 2.5f, false}), "Tzitzimitl dies, paying 2.5 coins"},
        {Narration(EnemyDies{"Tzitzimitl", std::nullopt, false}), "Tzitzimitl dies"},
        {Narration(MapUnlocked{2}), "map 2 unlocked"},
        {Narration(CoinText{2.5f, "Tzitzimitl"}), "coin text +3 above Tzitzimitl"},
        {Narration(Potion{19.04f, 1}), "potion: healed 19 (potions left 1)"},
        {Narration(PotionRefused{0}), "potion refused: none left"},
        {Narration(GameOverShown{}), "game over panel shown"},
        {Narration(Pickup{Pickup::Kind::Item, "Casco de jaguar", 3}), "picked up Casco de jaguar (level 3)"},
        {Narration(Pickup{Pickup::Kind::Potion, {}, 0, 4}), "picked up a potion (potions 4)"},
        {Narration(Pickup{Pickup::Kind::Life, {}, 0, 2}), "picked up a life (lives 2)"},
        {Narration(Pickup{Pickup::Kind::Coins, {}, 0, 0, 12.4f, 130.6f}), "picked up 12 coins (coins 131)"},
        {Narration(Phase{"JefeTezcatl", 2}), "JefeTezcatl enters phase 2"},
        {Narration(Gates{true}), "gate set rises"},
        {Narration(Gates{false}), "gate set sinks"},
        {Narration(BarrierOpens{"Barrera"}), "Barrera opens"},
        {Narration(Fight{"Bloque3", Fight::Stage::Starts}), "Bloque3 fight starts"},
        {Narration(Fight{"Bloque3", Fight::Stage::Cleared}), "Bloque3 cleared"},
        {Narration(Fight{"Spawner", Fight::Stage::Finished}), "Spawner finished"},
        {Narration(Fight{"Jefe", Fight::Stage::BossStarts}), "Jefe boss fight starts"},
        {Narration(Fight{"Jefe", Fight::Stage::BossOver}), "Jefe boss fight over"},
        {Narration(Wave{"Bloque3", 2, 3}), "Bloque3 wave 2 of 3"},
        {Narration(HordeBeaten{}), "the horde is beaten"},
        {Narration(EnemyState{"Goblin", EnemyState::Kind::Arrives}), "Goblin arrives"},
        {Narration(EnemyState{"Goblin", EnemyState::Kind::Recovers}), "Goblin recovers"},
        {Narration(EnemyState{"Goblin", EnemyState::Kind::Attacks}), "Goblin attacks"},
        {Narration(EnemyState{"Goblin", EnemyState::Kind::Wanders}), "Goblin wanders"},
        {Narration(EnemyState{"Goblin", EnemyState::Kind::Stunned}), "Goblin stunned"},
        {Narration(EnemyState{"Goblin", EnemyState::Kind::TurnsBack}), "Goblin turns back to the warrior"},
        {Narration(EnemyState{"Goblin", EnemyState::Kind::Sinks}), "Goblin sinks"},
        {Narration(EnemyState{"Goblin", EnemyState::Kind::BackToPool}), "Goblin returns to the pool"},
        {Narration(EnemyState{"Goblin", EnemyState::Kind::PutAway}), "Goblin is put away"},
        {Narration(EnemyTargets{"Goblin", "the warrior"}), "Goblin chases the warrior"},
        {Narration(EnemyTargets{"Goblin", "Perro", true}), "Goblin turns on Perro"},
        {Narration(EnemyHeads{"Goblin", 270}), "Goblin heads 270"},
        {Narration(DogState{"Perro", DogState::Kind::Joins}), "Perro joins the warrior"},
        {Narration(DogState{"Perro", DogState::Kind::FollowsWarrior}), "Perro follows the warrior"},
        {Narration(DogState{"Perro", DogState::Kind::GoesDown}), "Perro goes down"},
        {Narration(DogState{"Perro", DogState::Kind::GetsUp}), "Perro gets up"},
        {Narration(DogState{"Perro", DogState::Kind::FindsWayRound}), "Perro finds a way round"},
        {Narration(DogState{"Perro", DogState::Kind::CatchesUp}), "Perro catches up with the warrior"},
        {Narration(DogTargets{"Perro", "Goblin"}), "Perro targets Goblin"},
        {Narration(DogTargets{"Perro", "Goblin", true}), "Perro bites Goblin"},
        {Narration(BossMove{"Tezcatl", BossMove::Kind::Readies, "Lluvia"}), "Tezcatl readies Lluvia"},
        {Narration(BossMove{"Tezcatl", BossMove::Kind::StrikesWith, "Lluvia"}), "Tezcatl strikes with Lluvia"},
        {Narration(BossMove{"Tezcatl", BossMove::Kind::Releases, "Humo"}), "Tezcatl releases Humo"},
        {Narration(BossMove{"Tezcatl", BossMove::Kind::Charges}), "Tezcatl charges"},
        {Narration(BossMove{"Tezcatl", BossMove::Kind::ChargeEnds}), "Tezcatl's charge ends"},
        {Narration(BossMove{"Tezcatl", BossMove::Kind::ShakesGround}), "Tezcatl shakes the ground"},
        {Narration(Shot{"Flecha", "Goblin"}), "Flecha hits Goblin"},
        {Narration(Shot{"Flecha"}), "Flecha misses"},
        {Narration(Aim{"Arquero", "Goblin"}), "Arquero aims at Goblin"},
        {Narration(Trap{"Pinchos", Trap::Kind::Armed}), "Pinchos armed"},
        {Narration(Trap{"Pinchos", Trap::Kind::SetOff, "Player"}), "Pinchos set off by Player"},
        {Narration(Trap{"Pinchos", Trap::Kind::Fires, "Estaca"}), "Pinchos fires Estaca"},
        {Narration(WindPush{"Viento"}), "warrior pushed by Viento"},
        {Narration(Loot{"Cofre"}), "loot: Cofre placed"},
        {Narration(Loot{"Cofre", true}), "loot: Cofre dropped"},
        {Narration(AdvertRewarded{"reward"}), "Rewarded ad earned its reward (reward)."},
        {Narration(AdvertLife{3}), "advert reward: one life (lives 3)"},
        {Narration(AdvertPrize{"Arco de caza"}), "advert reward: Arco de caza (level 1)"},
    };
    // A failing row does not stop the ones after it. The message prints both strings, and that is
    // enough to find the row, as no two expected texts are the same.
    for (const Case& c : cases) EXPECT_EQ(c.expected, c.line);
}

TEST(Narration, ARaisedEventIsOneStampedLineCarryingItsRecordAndReachesItsListenersAfterIt) {
    engine::World world;
    // Declared outside the inner block because the listener writes to it by reference and it is
    // read after the subscription has ended.
    std::vector<std::string> heard;
    {
        // The subscription lasts as long as s: leaving the block destroys it and stops the calls.
        // The template argument selects which record type reaches the lambda.
        engine::Subscription s = gatefall::Listen<Wave>(world, [&](const Wave& w) {
            // Has to come before the listener adds its own line, or back() would return that one
            // instead of the wave's.
            heard.push_back(world.events().events().back().text);  // the line is already written
            world.event("listener of wave " + std::to_string(w.wave));
        });
        // Yields two lines, the wave's own at index 0 and the listener's at index 1, both in place
        // before the next Raise.
        gatefall::Raise(world, Wave{"Bloque1", 1, 2});
        gatefall::Raise(world, Gates{true});  // nobody listens for gates
    }
    gatefall::Raise(world, Wave{"Bloque1", 2, 2});  // the subscription is gone
    const auto& lines = world.events().events();
    // Three raised events and one line from the listener make four; a listener still alive for the
    // second wave would have made five. ASSERT ends the test on a wrong count, since the lines are
    // then read by index.
    ASSERT_EQ(4u, lines.size());
    EXPECT_EQ("Bloque1 wave 1 of 2", lines[0].text);
    EXPECT_EQ("listener of wave 1", lines[1].text);
    EXPECT_EQ("gate set rises", lines[2].text);
    EXPECT_EQ("Bloque1 wave 2 of 2", lines[3].text);
    // Must hold before the next check follows the pointer.
    ASSERT_NE(nullptr, lines[0].as<Wave>());
    EXPECT_EQ(2, lines[0].as<Wave>()->of);
    EXPECT_EQ(nullptr, lines[1].as<Wave>()) << "a line of text alone carries no record";
    // This line was raised from a Gates record, and asking it for another type gives null.
    EXPECT_EQ(nullptr, lines[2].as<Wave>());
    // One entry covers both limits: the gates did not reach the Wave listener, and the second wave
    // came after it was gone.
    EXPECT_EQ(std::vector<std::string>{"Bloque1 wave 1 of 2"}, heard);
}

}  // namespace narrationtest
