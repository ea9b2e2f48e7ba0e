#pragma once
// What a run cost and brought, counted from the game's events as they happen (what a player
// notices), by their fields rather than their lines: deaths, revivals, potions, coins, the
// damage the warrior took and dealt, and the adverts watched and the lives they paid.
#include <set>
#include <string>

namespace engine {
struct GameEvent;
}

namespace gatefall {

class RunTally {
public:
    void hear(const engine::GameEvent& e);
    // The names of the warrior's own attacks: a hit an enemy takes from one of them is
    // damage dealt (the dog's bites and the traps' are not).
    void setOwnAttacks(std::set<std::string> names) { ownAttacks_ = std::move(names); }

    int deaths = 0;
    int revivals = 0;
    int potions = 0;
    int adverts = 0;      // full-screen adverts watched to their reward
    int advertLives = 0;  // the lives those adverts paid: what a player out of lives watches for
    double coins = 0;
    double taken = 0;
    double dealt = 0;

private:
    std::set<std::string> ownAttacks_;
};

}  // namespace gatefall
