#pragma once
// What the bot sees of the screen: which button does what (known by what the button is
// wired to, as a player knows it by its picture), whether it can be pressed now (shown and
// not greyed out by a cooldown or an empty counter), the warrior's health bar and whether
// the game-over panel is up, and an advert's panel with its countdown. It only reads.
#include <array>
#include <string>
#include <vector>

#include "engine/core/ref.hpp"

namespace engine {
class Button;
class GameObject;
class Image;
class World;
}  // namespace engine

namespace gatefall {

class ScreenReader {
public:
    // WatchAd starts a rewarded advert (the game-over panel's advert for a life); CloseAd
    // is the close button of a full-screen advert's panel; PickUp a pickup's button;
    // ToMenu the cleared level's way back to the menu.
    enum class Role { Attack, Dash, Spin, Slash, Area, Potion, Revive, NextMap, WatchAd, CloseAd, PickUp, ToMenu };
    static constexpr std::size_t kRoles = 12;

    // Looks the screens over again: buttons by what they are wired to, shown or not (a
    // panel's buttons count once the panel shows), the health bar and the game-over panel.
    void scan(const engine::World& world);

    // The path of a button with this role that can be pressed now, or empty.
    std::string usable(Role role) const;
    // Whether the screen has a button with this role at all.
    bool has(Role role) const { return !buttons_[static_cast<std::size_t>(role)].empty(); }
    // The fill of the warrior's health bar, 0 to 1 (1 when the screen has none).
    float health() const;
    bool gameOverShown() const;
    // A full-screen advert covers the screen: its close button shows.
    bool advertShown() const { return !usable(Role::CloseAd).empty(); }
    // The advert's countdown has run out (its seconds-left text beside the close button is
    // empty), so watching it any longer earns nothing more.
    bool advertWatched() const;

private:
    struct Found {
        engine::Ref<engine::Button> button;
        std::string path;
    };
    std::array<std::vector<Found>, kRoles> buttons_;
    engine::Ref<engine::Image> bar_;
    engine::Ref<engine::GameObject> gameOver_;
};

}  // namespace gatefall
