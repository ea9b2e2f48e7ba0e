// What a run cost, counted from the fields of the game's events, never from their lines.
#include <gtest/gtest.h>

#include "engine/core/event_log.hpp"
#include "game/bot/run_tally.hpp"
#include "game/events/game_events.hpp"
#include "game/events/narration.hpp"

namespace runtallytest {

using namespace gatefall::events;

// An event as the game raises it: its line and its record.
template <class T>
engine::GameEvent Raised(T e, std::string category = std::string(engine::kNarration)) {
    return {1.0, gatefall::Narration(e), std::move(category), std::any(std::move(e))};
}

TEST(RunTally, CountsTheEventsThatMatterAndOnlyThose) {
    gatefall::RunTally t;
    t.setOwnAttacks({"Atack1", "Giro"});
    for (const engine::GameEvent& e : {
             Raised(Damage{Blanco::Warrior, "Player", 5.4f, "GolpeJaguar"}),
             Raised(Damage{Blanco::Warrior, "Player", 12, "Flecha"}),
             Raised(Damage{Blanco::Warrior, "Player", 0.04f, "Pinchos"}),  // narrated as nothing, still taken
             Raised(Damage{Blanco::Enemy, "GuerreroJaguar", 28.5f, "Atack1"}),
             Raised(Damage{Blanco::Enemy, "GuerreroJaguar", 34, "Giro"}),
             Raised(Damage{Blanco::Enemy, "GuerreroJaguar", 9, "AtackPerro"}),  // the dog's bite is not the warrior's
             Raised(Damage{Blanco::Dog, "Perro", 4, "GolpeJaguar"}),
             Raised(EnemyDies{"GuerreroJaguar", 3.0f, false}), Raised(EnemyDies{"JefeJaguar", 25.0f, true}),
             Raised(EnemyDies{"Muneco", std::nullopt, false}),  // no saved game: nothing paid
             Raised(WarriorDies{}), Raised(WarriorRevives{1}), Raised(Potion{19, 1}), Raised(PotionRefused{0}),
             Raised(CriticalText{7.8f, "the warrior"}), Raised(AdvertRewarded{"reward"}), Raised(AdvertLife{1}),
             Raised(AdvertRewarded{"reward"}), Raised(AdvertPrize{"Casco de jaguar"}),
         }) {
        t.hear(e);
    }
    // Lines of text alone are not read back, however much they look like the game's.
    for (const char* line : {"warrior dies", "warrior takes 10 from GolpeJaguar", "GuerreroJaguar dies, paying 9 coins",
                             "advert reward: one life (lives 2)", "Rewarded ad earned its reward (reward)."})
        t.hear({1.0, line});
    t.hear(Raised(WarriorDies{}, "sound"));  // another category is not narration
    EXPECT_NEAR(17.44, t.taken, 1e-5);
    EXPECT_NEAR(62.5, t.dealt, 1e-5);
    EXPECT_DOUBLE_EQ(28, t.coins);
    EXPECT_EQ(1, t.deaths);
    EXPECT_EQ(1, t.revivals);
    EXPECT_EQ(1, t.potions);
    EXPECT_EQ(2, t.adverts) << "the life's advert and the gift's";
    EXPECT_EQ(1, t.advertLives);
}

}  // namespace runtallytest
