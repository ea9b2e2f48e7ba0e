/*
 * Turns the player's settings into JSON text and back, keeps that text in the store under kKey,
 * and copies the sound and vibration values into a world's preferences. Reading is strict: the
 * first wrong type, range or key throws SettingsError through refuse. load catches that error,
 * logs a warning and falls back to the defaults, so a bad text does not stop the program. toJson
 * and fromJson must know the same keys, since a key that only toJson wrote would make the next
 * load refuse everything.
 */
#include "app/settings.hpp"

#include <optional>
#include <string>

#include "engine/audio/audio_mixer.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/input_script.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "game/interface/preferencias_jugador.hpp"

namespace gatefall::cli {

namespace json = engine::json;

namespace {

[[noreturn]] void refuse(const std::string& what) { throw SettingsError(what); }

// Prefers the number's own text when there is one, so the message quotes the value as it was
// given; other values are written back as JSON.
std::string shown(const json::Value& v) {
    return engine::excerpt(v.isNumber() && !v.numberText().empty() ? v.numberText() : json::write(v));
}

// The lower limit is a parameter because width and height have different minimums, while kMaxSize
// bounds both.
int readSize(const json::Value& v, const char* key, int low) {
    if (!v.isNumber()) refuse(std::string("\"") + key + "\" must be a number of pixels, found " + json::typeName(v.type()));
    const double n = v.asNumber();
    // Whole and in range is settled before the cast below, so the conversion to int loses nothing:
    // 1280.5 is refused, not cut to 1280.
    if (!v.isIntegral() || n < low || n > Settings::kMaxSize)
        refuse(std::string("\"") + key + "\" must be a whole number of pixels from " + std::to_string(low) + " to " +
               std::to_string(Settings::kMaxSize) + ", found " + shown(v));
    return static_cast<int>(n);
}

float readVolume(const json::Value& v, const char* key) {
    if (!v.isNumber()) refuse(std::string("\"") + key + "\" must be a number from 0 to 1, found " + json::typeName(v.type()));
    const double n = v.asNumber();
    // Written as a negated range so that a NaN, for which both comparisons are false, is refused
    // too. Both ends, 0 and 1, are accepted.
    if (!(n >= 0 && n <= 1)) refuse(std::string("\"") + key + "\" must be from 0 to 1, found " + shown(v));
    return static_cast<float>(n);
}

// Numbers do not pass for flags: 0 and 1 are refused like any other value that is not a boolean.
bool readFlag(const json::Value& v, const char* key) {
    if (!v.isBool()) refuse(std::string("\"") + key + "\" must be true or false, found " + json::typeName(v.type()));
    return v.asBool();
}

}  // namespace

std::string Settings::toJson() const {
    json::Value doc = json::Value::object();
    doc["width"] = width;
    doc["height"] = height;
    doc["fullScreen"] = fullScreen;
    doc["volume"] = volume;
    doc["showFps"] = showFps;
    // The three settings below are written only when they differ from the defaults. A key left out
    // reads back as the default, because fromJson starts from a default Settings; changing a
    // default therefore also changes it for texts that lack the key.
    const Settings defaults;
    if (musicVolume != defaults.musicVolume) doc["musicVolume"] = musicVolume;
    if (effectsVolume != defaults.effectsVolume) doc["effectsVolume"] = effectsVolume;
    if (vibration != defaults.vibration) doc["vibration"] = vibration;
    return json::write(doc);
}

Settings Settings::fromJson(std::string_view text) {
    json::Value doc;
    try {
        doc = json::parse(text);
    } catch (const json::ParseError& e) {
        refuse(std::string("not JSON: ") + e.what());
    }
    if (!doc.isObject()) refuse(std::string("the settings must be a JSON object, found ") + json::typeName(doc.type()));
    // Starts from the defaults, so each key is optional and "{}" is a valid text.
    Settings s;
    for (const auto& [key, value] : doc.asObject()) {
        if (key == "width") s.width = readSize(value, "width", kMinWidth);
        else if (key == "height") s.height = readSize(value, "height", kMinHeight);
        else if (key == "fullScreen") s.fullScreen = readFlag(value, "fullScreen");
        else if (key == "showFps") s.showFps = readFlag(value, "showFps");
        else if (key == "volume") s.volume = readVolume(value, "volume");
        else if (key == "musicVolume") s.musicVolume = readVolume(value, "musicVolume");
        else if (key == "effectsVolume") s.effectsVolume = readVolume(value, "effectsVolume");
        else if (key == "vibration") s.vibration = readFlag(value, "vibration");
        else {
            refuse("unknown key \"" + engine::excerpt(key) +
                   "\" (expected \"width\", \"height\", \"fullScreen\", \"volume\", \"showFps\", \"musicVolume\", "
                   "\"effectsVolume\", \"vibration\")");
        }
    }
    return s;
}

// Missing text gives the defaults silently, refused text gives them with a warning. Nothing is
// kept from a refused text: one bad volume also drops a good width. Only SettingsError is caught,
// so a failure of another type in the store goes on to the caller.
Settings Settings::load(engine::KeyValueStore& store) {
    const std::optional<std::string> text = store.get(kKey);
    if (!text) return {};
    try {
        return fromJson(*text);
    } catch (const SettingsError& e) {
        engine::log::warning("settings under \"" + std::string(kKey) + "\" are refused (" + e.what() +
                             "); using the default settings");
        return {};
    }
}

// Replaces the whole text under kKey, so an optional key whose setting went back to its default
// disappears from it.
void Settings::save(engine::KeyValueStore& store) const { store.set(kKey, toJson()); }

// Window size, full screen and showFps are not handled here; only the volumes and vibration are
// part of the world's preferences.
void Settings::applyTo(engine::World& world) const {
    gatefall::PreferenciasJugador& p = gatefall::PreferenciasJugador::Actuales.in(world);
    p.general = volume;
    p.musica = musicVolume;
    p.efectos = effectsVolume;
    p.vibracion = vibration;
    // Runs last, once all the new values are in the preferences, so the volumes are applied from a
    // complete set.
    gatefall::AplicarVolumenes(world);
}

}  // namespace gatefall::cli
