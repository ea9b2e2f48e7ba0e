#include "game/bot/run_tally.hpp"

#include <string_view>

#include "engine/core/event_log.hpp"
#include "engine/core/number_text.hpp"

namespace gatefall {

namespace {

// A number as the narration writes it; an empty one ("#" and "#.#" show 0 as nothing) is 0.
double Numero(std::string_view s) {
    double v = 0;
    engine::readDecimal(s.data(), s.data() + s.size(), v);
    return v;
}

}  // namespace

void RunTally::hear(const engine::GameEvent& e) {
    if (e.category != engine::kNarration) return;
    const std::string_view t = e.text;
    if (t == "warrior dies") {
        ++deaths;
        return;
    }
    if (t.starts_with("warrior revives")) {
        ++revivals;
        return;
    }
    if (t.starts_with("potion: healed")) {
        ++potions;
        return;
    }
    if (t.starts_with("Rewarded ad earned its reward")) {
        ++adverts;
        return;
    }
    if (t.starts_with("advert reward: one life (")) {
        ++advertLives;
        return;
    }
    // "NAME dies, paying N coins"
    if (auto p = t.find(" dies, paying "); p != std::string_view::npos && t.ends_with(" coins")) {
        const std::size_t from = p + std::string_view(" dies, paying ").size();
        coins += Numero(t.substr(from, t.size() - from - std::string_view(" coins").size()));
        return;
    }
    // "NAME takes N from ATTACK"
    const auto takes = t.find(" takes ");
    if (takes == std::string_view::npos) return;
    const auto from = t.find(" from ", takes + 7);
    if (from == std::string_view::npos) return;
    const double amount = Numero(t.substr(takes + 7, from - takes - 7));
    const std::string_view who = t.substr(0, takes);
    const std::string attack(t.substr(from + 6));
    if (who == "warrior") taken += amount;
    else if (ownAttacks_.count(attack)) dealt += amount;
}

}  // namespace gatefall
