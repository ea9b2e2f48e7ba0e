#pragma once
// The narration: the one line a player would notice for each of the game's events, in the
// words the headless game has always printed. Raise writes that line and tells the
// event's listeners (engine/core/event_log.hpp).
#include <string>

#include "engine/scene/world.hpp"
#include "game/events/game_events.hpp"

namespace gatefall {

std::string Narration(const events::Damage& e);
std::string Narration(const events::CriticalText& e);
std::string Narration(const events::WarriorDies& e);
std::string Narration(const events::WarriorRescued& e);
std::string Narration(const events::WarriorRevives& e);
std::string Narration(const events::WarriorStunned& e);
std::string Narration(const events::StunEnds& e);
std::string Narration(const events::Dash& e);
std::string Narration(const events::DashRefused& e);
std::string Narration(const events::DashReady& e);
std::string Narration(const events::ComboHit& e);
std::string Narration(const events::Skill& e);
std::string Narration(const events::EnemyDies& e);
std::string Narration(const events::MapUnlocked& e);
std::string Narration(const events::CoinText& e);
std::string Narration(const events::Potion& e);
std::string Narration(const events::PotionRefused& e);
std::string Narration(const events::GameOverShown& e);
std::string Narration(const events::Pickup& e);
std::string Narration(const events::Phase& e);
std::string Narration(const events::Gates& e);
std::string Narration(const events::BarrierOpens& e);
std::string Narration(const events::Fight& e);
std::string Narration(const events::Wave& e);
std::string Narration(const events::HordeBeaten& e);
std::string Narration(const events::EnemyState& e);
std::string Narration(const events::EnemyTargets& e);
std::string Narration(const events::EnemyHeads& e);
std::string Narration(const events::DogState& e);
std::string Narration(const events::DogTargets& e);
std::string Narration(const events::BossMove& e);
std::string Narration(const events::Shot& e);
std::string Narration(const events::Aim& e);
std::string Narration(const events::Trap& e);
std::string Narration(const events::WindPush& e);
std::string Narration(const events::Loot& e);
std::string Narration(const events::AdvertRewarded& e);
std::string Narration(const events::AdvertLife& e);
std::string Narration(const events::AdvertPrize& e);

// Narrates the event at the world's game time and hands it to whoever listens for it.
template <class T>
void Raise(engine::World& world, T event) {
    std::string line = Narration(event);
    world.events().raise(world.time().time, std::move(event), std::move(line));
}

// Tells the listeners of the event, with no line: for what the player does not notice as
// a happening of its own (a counter or a bar on the screen keeping up).
template <class T>
void Tell(engine::World& world, const T& event) {
    world.events().notify(event);
}

// Hears every event of type T while the returned subscription lives.
template <class T, class F>
engine::Subscription Listen(engine::World& world, F&& heard) {
    return engine::Subscription::listen<T>(world.events(), std::function<void(const T&)>(std::forward<F>(heard)));
}

}  // namespace gatefall
