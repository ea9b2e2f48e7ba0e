/*
 * Turns game events into the single lines that tell them. The functions are overloads of one name,
 * so the type of the record alone picks the wording, and a record goes in and text comes out with
 * no state kept between calls. Events that are told but not narrated have no overload here. Where
 * an event has several kinds, a switch picks the line and reads only the fields that belong to
 * that kind.
 */
#include "game/events/narration.hpp"

#include "game/events/number_format.hpp"

namespace gatefall {

using namespace events;

namespace {
// A hit an enemy takes reads "0" rather than nothing when it rounds away.
std::string Golpe(const Damage& e) {
    // At most one decimal is kept. An enemy hit for 0.04 reads "0"; for the other targets the
    // empty text is passed on as it is.
    std::string t = NumberFormat::Pattern(e.amount, "#.#");
    if (t.empty() && e.target == Blanco::Enemy) return "0";
    return t;
}
}  // namespace

std::string Narration(const Damage& e) {
    // The warrior and the dummy have fixed names, so who counts only for enemies and dogs: an
    // enemy Orco hit for 12.5 by Espada gives "Orco takes 12.5 from Espada".
    const std::string who = e.target == Blanco::Warrior ? "warrior" : e.target == Blanco::Dummy ? "dummy" : e.who;
    return who + " takes " + Golpe(e) + " from " + e.attack;
}
std::string Narration(const CriticalText& e) {
    // Uses the same pattern as the floating label in CacularDamage, so line and label show the
    // same number.
    return "critical text " + NumberFormat::Pattern(e.amount, "#.#") + " above " + e.above;
}
std::string Narration(const WarriorDies&) { return "warrior dies"; }
std::string Narration(const WarriorRescued&) { return "warrior rescued at 1 health"; }
std::string Narration(const WarriorRevives& e) {
    return "warrior revives (lives left " + std::to_string(e.livesLeft) + ")";
}
std::string Narration(const WarriorStunned&) { return "warrior stunned"; }
std::string Narration(const StunEnds&) { return "stun ends"; }
// The cooldown travels with the event for its listeners and is not written; the same goes for
// Skill below.
std::string Narration(const Dash&) { return "warrior dashes"; }
std::string Narration(const DashRefused&) { return "dash refused: recharging"; }
std::string Narration(const DashReady&) { return "dash ready"; }
std::string Narration(const ComboHit& e) { return "combo hit " + std::to_string(e.hit); }
std::string Narration(const Skill& e) { return "skill " + e.name; }
std::string Narration(const EnemyDies& e) {
    // Tests whether coins were paid at all, not how many: a payment of 0 still takes the longer
    // line. The boss flag does not change the wording.
    if (!e.coins) return e.name + " dies";
    return e.name + " dies, paying " + NumberFormat::FloatText(*e.coins) + " coins";
}
std::string Narration(const MapUnlocked& e) { return "map " + std::to_string(e.map) + " unlocked"; }
std::string Narration(const CoinText& e) {
    // Formatted like the label Morir shows, plus sign included, while the death line above gives
    // the amount through FloatText.
    return "coin text +" + NumberFormat::Pattern(e.coins, "#") + " above " + e.above;
}
std::string Narration(const Potion& e) {
    return "potion: healed " + NumberFormat::Pattern(e.healed, "#.#") + " (potions left " + std::to_string(e.left) + ")";
}
// The number of potions held is in the event but does not reach the line.
std::string Narration(const PotionRefused&) { return "potion refused: none left"; }
std::string Narration(const GameOverShown&) { return "game over panel shown"; }
std::string Narration(const Pickup& e) {
    // total means potions or lives depending on the kind, and coins are written with the "0"
    // pattern, so an amount of zero still shows a digit.
    switch (e.kind) {
        case Pickup::Kind::Item: return "picked up " + e.item + " (level " + std::to_string(e.level) + ")";
        case Pickup::Kind::Potion: return "picked up a potion (potions " + std::to_string(e.total) + ")";
        case Pickup::Kind::Life: return "picked up a life (lives " + std::to_string(e.total) + ")";
        case Pickup::Kind::Coins:
            return "picked up " + NumberFormat::Pattern(e.coins, "0") + " coins (coins " +
                   NumberFormat::Pattern(e.coinsHeld, "0") + ")";
    }
    // Reached only by a value outside the enum. With no default in the switch, a compiler that
    // warns about unhandled enum values can point out a newly added kind.
    return {};
}
std::string Narration(const Phase& e) { return e.boss + " enters phase " + std::to_string(e.phase); }
std::string Narration(const Gates& e) { return e.up ? "gate set rises" : "gate set sinks"; }
std::string Narration(const BarrierOpens& e) { return e.barrier + " opens"; }
std::string Narration(const Fight& e) {
    switch (e.stage) {
        case Fight::Stage::Starts: return e.block + " fight starts";
        case Fight::Stage::Cleared: return e.block + " cleared";
        case Fight::Stage::Finished: return e.block + " finished";
        case Fight::Stage::BossStarts: return e.block + " boss fight starts";
        case Fight::Stage::BossOver: return e.block + " boss fight over";
    }
    return {};
}
std::string Narration(const Wave& e) {
    // Both numbers are written as given, with nothing added, so whoever raises the event counts
    // waves from 1.
    return e.block + " wave " + std::to_string(e.wave) + " of " + std::to_string(e.of);
}
std::string Narration(const HordeBeaten&) { return "the horde is beaten"; }
// The wording for what LogicaEnemigo raises as its flags change. A new kind needs a case here, or
// its line comes out empty.
std::string Narration(const EnemyState& e) {
    switch (e.kind) {
        case EnemyState::Kind::Arrives: return e.enemy + " arrives";
        case EnemyState::Kind::Recovers: return e.enemy + " recovers";
        case EnemyState::Kind::Attacks: return e.enemy + " attacks";
        case EnemyState::Kind::Wanders: return e.enemy + " wanders";
        case EnemyState::Kind::Stunned: return e.enemy + " stunned";
        case EnemyState::Kind::TurnsBack: return e.enemy + " turns back to the warrior";
        case EnemyState::Kind::Sinks: return e.enemy + " sinks";
        case EnemyState::Kind::BackToPool: return e.enemy + " returns to the pool";
        case EnemyState::Kind::PutAway: return e.enemy + " is put away";
    }
    return {};
}
// A bite makes "turns on", with the flag set by RegrezarTargetalPlayer; NarrarPersecucion leaves
// it false, which makes "chases".
std::string Narration(const EnemyTargets& e) { return e.enemy + (e.turnsOn ? " turns on " : " chases ") + e.target; }
// Patrullar has already cut the heading to a whole number of degrees.
std::string Narration(const EnemyHeads& e) { return e.enemy + " heads " + std::to_string(e.degrees); }
std::string Narration(const DogState& e) {
    switch (e.kind) {
        case DogState::Kind::Joins: return e.dog + " joins the warrior";
        case DogState::Kind::FollowsWarrior: return e.dog + " follows the warrior";
        case DogState::Kind::GoesDown: return e.dog + " goes down";
        case DogState::Kind::GetsUp: return e.dog + " gets up";
        case DogState::Kind::FindsWayRound: return e.dog + " finds a way round";
        case DogState::Kind::CatchesUp: return e.dog + " catches up with the warrior";
    }
    return {};
}
std::string Narration(const DogTargets& e) { return e.dog + (e.bites ? " bites " : " targets ") + e.target; }
std::string Narration(const BossMove& e) {
    // Only the first three kinds use skill; the charge and the shaking ground leave it out, so it
    // may stay unset for them.
    switch (e.kind) {
        case BossMove::Kind::Readies: return e.boss + " readies " + e.skill;
        case BossMove::Kind::StrikesWith: return e.boss + " strikes with " + e.skill;
        case BossMove::Kind::Releases: return e.boss + " releases " + e.skill;
        case BossMove::Kind::Charges: return e.boss + " charges";
        case BossMove::Kind::ChargeEnds: return e.boss + "'s charge ends";
        case BossMove::Kind::ShakesGround: return e.boss + " shakes the ground";
    }
    return {};
}
// An empty target is how a miss is told, so a hit has to carry a name.
std::string Narration(const Shot& e) { return e.target.empty() ? e.shot + " misses" : e.shot + " hits " + e.target; }
std::string Narration(const Aim& e) { return e.shooter + " aims at " + e.target; }
std::string Narration(const Trap& e) {
    // The other party is whoever set the trap off in one case and the hazard fired in the next; an
    // armed trap has none.
    switch (e.kind) {
        case Trap::Kind::Armed: return e.trap + " armed";
        case Trap::Kind::SetOff: return e.trap + " set off by " + e.other;
        case Trap::Kind::Fires: return e.trap + " fires " + e.other;
    }
    return {};
}
std::string Narration(const WindPush& e) { return "warrior pushed by " + e.trap; }
std::string Narration(const Loot& e) { return "loot: " + e.item + (e.dropped ? " dropped" : " placed"); }
std::string Narration(const AdvertRewarded& e) { return "Rewarded ad earned its reward (" + e.type + ")."; }
std::string Narration(const AdvertLife& e) { return "advert reward: one life (lives " + std::to_string(e.lives) + ")"; }
// The level is fixed text, as the event carries only the item's name.
std::string Narration(const AdvertPrize& e) { return "advert reward: " + e.item + " (level 1)"; }

}  // namespace gatefall
