#pragma once
// The player's settings of the game on a desktop: the window and what is heard and shown
// over the game. They are kept in the key-value store under a key of their own, apart from
// the saved game, so that neither can spoil the other.
//
// Stored form, one JSON text under "ajustes" (the key order as written):
//   {"width":1280,"height":720,"fullScreen":false,"volume":1,"showFps":false}
//   width, height  the window's size in pixels when not full screen: whole numbers,
//                  kMinWidth x kMinHeight to kMaxSize a side
//   fullScreen     the window covers the screen
//   volume         the master volume of everything heard, 0 to 1
//   showFps        the frame-rate display is shown
//   musicVolume    the settings screen's music volume, 0 to 1
//   effectsVolume  the settings screen's effects volume, 0 to 1
//   vibration      the phone may vibrate
// The last three are written only once they differ from their defaults (1, 1, true), so
// a player who never opened the settings screen keeps the text the game always wrote.
//
// Reading is strict: the text must be one JSON object whose keys are among these, each
// of its type and within its range. A key left out takes its default, so a text written
// before a setting existed still reads. A text that breaks any rule is refused whole.
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {
class KeyValueStore;
class World;
}  // namespace engine

namespace gatefall::cli {

class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Settings {
    static constexpr std::string_view kKey = "ajustes";
    static constexpr int kMinWidth = 320;
    static constexpr int kMinHeight = 180;
    static constexpr int kMaxSize = 16384;

    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    float volume = 1;
    bool showFps = false;
    float musicVolume = 1;
    float effectsVolume = 1;
    bool vibration = true;

    bool operator==(const Settings&) const = default;

    // The stored form above.
    std::string toJson() const;
    // Throws SettingsError saying what is wrong with the text.
    static Settings fromJson(std::string_view text);

    // The settings in the store, or the defaults when there are none. A stored text that
    // cannot be read gives the defaults too, with a warning in the log naming the fault;
    // the text stays in the store as it was until the settings are next saved, and
    // nothing else in the store is touched.
    static Settings load(engine::KeyValueStore& store);
    // Writes the settings under their own key, and nothing else.
    void save(engine::KeyValueStore& store) const;

    // Gives the world the player's volumes and vibration (PreferenciasJugador), and its
    // sound those volumes.
    void applyTo(engine::World& world) const;
};

}  // namespace gatefall::cli
