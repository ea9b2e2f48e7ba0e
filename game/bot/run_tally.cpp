/*
 * Adds each narration event to the running total its type belongs to; events of other categories
 * or types change nothing.
 */
#include "game/bot/run_tally.hpp"

#include "engine/core/event_log.hpp"
#include "game/events/game_events.hpp"

namespace gatefall {

void RunTally::hear(const engine::GameEvent& e) {
    if (e.category != engine::kNarration) return;
    if (e.as<events::WarriorDies>()) ++deaths;
    else if (e.as<events::WarriorRevives>()) ++revivals;
    else if (e.as<events::Potion>()) ++potions;
    else if (e.as<events::AdvertRewarded>()) ++adverts;
    else if (e.as<events::AdvertLife>()) ++advertLives;
    else if (const auto* d = e.as<events::EnemyDies>()) coins += d->coins.value_or(0.0f);
    else if (const auto* h = e.as<events::Damage>()) {
        // A hit on the warrior counts whatever the attack; other targets need a listed attack, so
        // an empty set leaves dealt at 0.
        if (h->target == events::Blanco::Warrior) taken += h->amount;
        else if (ownAttacks_.count(h->attack)) dealt += h->amount;
    }
}

}  // namespace gatefall
