#pragma once
// One thing a player does with the game's controls, and nothing else: hold the on-screen
// joystick, click a button of the screen by its object path (as input scripts name them),
// press a button of the keyboard ("Jump", "Fire1") or a key ("space").
#include <string>

namespace gatefall {

struct PlayerInput {
    enum class Kind { Joystick, Click, Press, Key };

    Kind kind = Kind::Joystick;
    std::string name;  // the button's path, the keyboard button or the key
    float x = 0, y = 0;  // joystick, each in -1..1

    static PlayerInput Joystick(float x, float y) { return {Kind::Joystick, {}, x, y}; }
    static PlayerInput Click(std::string path) { return {Kind::Click, std::move(path), 0, 0}; }
    static PlayerInput Press(std::string button) { return {Kind::Press, std::move(button), 0, 0}; }
    static PlayerInput Key(std::string key) { return {Kind::Key, std::move(key), 0, 0}; }
};

}  // namespace gatefall
