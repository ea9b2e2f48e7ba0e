// What a run cost, counted from the narration lines as the game writes them.
#include <gtest/gtest.h>

#include "engine/core/event_log.hpp"
#include "game/bot/run_tally.hpp"

namespace runtallytest {

TEST(RunTally, CountsTheLinesThatMatterAndOnlyThose) {
    gatefall::RunTally t;
    t.setOwnAttacks({"Atack1", "Giro"});
    for (const char* line : {
             "warrior takes 5.4 from GolpeJaguar", "warrior takes 12 from Flecha", "warrior takes  from Pinchos",
             "GuerreroJaguar takes 28.5 from Atack1", "GuerreroJaguar takes 34 from Giro",
             "GuerreroJaguar takes 9 from AtackPerro",  // the dog's bite is not the warrior's
             "Perro takes 4 from GolpeJaguar", "GuerreroJaguar dies, paying 3 coins",
             "JefeJaguar dies, paying 25 coins",
             "warrior dies", "warrior revives (lives left 1)", "potion: healed 19 (potions left 1)",
             "potion refused: none left", "critical text 7.8 above the warrior", "warrior dies hard",
             "Rewarded ad earned its reward (reward).", "advert reward: one life (lives 1)",
             "Rewarded ad earned its reward (reward).", "advert reward: Casco de jaguar (level 1)",
             "Rewarded ad full screen content closed.", "advert reward: one lifeless line"}) {
        t.hear({1.0, line});
    }
    t.hear({2.0, "warrior dies", "sound"});  // another category is not narration
    EXPECT_DOUBLE_EQ(17.4, t.taken);
    EXPECT_DOUBLE_EQ(62.5, t.dealt);
    EXPECT_DOUBLE_EQ(28, t.coins);
    EXPECT_EQ(1, t.deaths);
    EXPECT_EQ(1, t.revivals);
    EXPECT_EQ(1, t.potions);
    EXPECT_EQ(2, t.adverts) << "the life's advert and the gift's";
    EXPECT_EQ(1, t.advertLives);
}

}  // namespace runtallytest
