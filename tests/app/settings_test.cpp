// The player's desktop settings: their stored form, strict reading, and that they live
// beside the saved game without touching it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/settings.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"

namespace settingstest {

using gatefall::cli::Settings;
using gatefall::cli::SettingsError;

// Checks how Settings travel to and from the text under "ajustes" in a key-value store, and how
// their volumes reach the mixer. Tests on the Stored fixture begin with a saved game under
// "datos", so they can tell whether settings work disturbed it. A bad text is met in two ways:
// fromJson throws SettingsError with the reason, while load logs that reason as one warning and
// returns the defaults. A LogCapture has to exist before load runs, because the tests count the
// lines it gathered.
constexpr const char* kSave = R"({"monedas":100,"vidas":2})";

class Stored : public ::testing::Test {
protected:
    // Starts each test with exactly one key, so a later keys() holding only "datos" proves that
    // nothing was added.
    Stored() { store.set("datos", kSave); }
    engine::MemoryStore store;
};

TEST_F(Stored, SettingsSavedUnderTheirOwnKeyReadBackAsTheyWere) {
    Settings s;
    s.width = 1920;
    s.height = 1080;
    s.fullScreen = true;
    s.volume = 0.35f;
    s.showFps = true;
    s.save(store);
    // The text is compared whole, so key order and number form are part of the stored format:
    // 0.35f must come out as 0.35, not as the longer decimal the float really holds.
    EXPECT_EQ(store.get("ajustes"), R"({"width":1920,"height":1080,"fullScreen":true,"volume":0.35,"showFps":true})");
    EXPECT_EQ(store.get("datos"), kSave);
    // "datos" was set first yet is expected second, so the comparison does not rely on the order
    // of insertion.
    EXPECT_EQ(store.keys(), (std::vector<std::string>{"ajustes", "datos"}));
    EXPECT_EQ(Settings::load(store), s);
}

TEST_F(Stored, TheSettingsScreensValuesAreWrittenOnceChangedAndReadBack) {
    Settings s;
    s.save(store);
    EXPECT_EQ(store.get("ajustes"), R"({"width":1280,"height":720,"fullScreen":false,"volume":1,"showFps":false})")
        << "untouched, the text is the one the game always wrote";
    s.musicVolume = 0.3f;
    s.effectsVolume = 0;
    s.vibration = false;
    s.save(store);
    // The three later keys follow the five older ones, and an effects volume of 0 is written as a
    // value, not mistaken for one that was never set.
    EXPECT_EQ(store.get("ajustes"), R"({"width":1280,"height":720,"fullScreen":false,"volume":1,"showFps":false,)"
                                    R"("musicVolume":0.3,"effectsVolume":0,"vibration":false})");
    EXPECT_EQ(Settings::load(store), s);
}

TEST_F(Stored, ARecordWrittenBeforeTheSettingsScreenStillReads) {
    store.set("ajustes", R"({"width":800,"height":450,"fullScreen":true,"volume":0.5,"showFps":true})");
    engine::LogCapture log;
    const Settings s = Settings::load(store);
    // Missing keys are not a fault, unlike unknown ones: no warning is logged and each takes its
    // default.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(s.width, 800);
    EXPECT_EQ(s.volume, 0.5f);
    EXPECT_EQ(s.musicVolume, 1);
    EXPECT_EQ(s.effectsVolume, 1);
    EXPECT_TRUE(s.vibration);
}

TEST_F(Stored, WithoutSettingsTheDefaultsApplyAndNothingIsWritten) {
    engine::LogCapture log;
    const Settings s = Settings::load(store);
    EXPECT_EQ(s, Settings{});
    EXPECT_EQ(s.width, 1280);
    EXPECT_EQ(s.height, 720);
    EXPECT_FALSE(s.fullScreen);
    EXPECT_EQ(s.volume, 1);
    EXPECT_FALSE(s.showFps);
    EXPECT_EQ(store.keys(), std::vector<std::string>{"datos"});
    EXPECT_TRUE(log.lines().empty());
}

TEST(SettingsText, AKeyLeftOutTakesItsDefault) {
    Settings expected;
    expected.volume = 0.5f;
    EXPECT_EQ(Settings::fromJson(R"({"volume": 0.5})"), expected);
    EXPECT_EQ(Settings::fromJson("{}"), Settings{});
    Settings edges;
    edges.width = Settings::kMinWidth;
    edges.height = Settings::kMaxSize;
    edges.volume = 0;
    // The limits are inclusive: 320 is still a valid width, 16384 a valid height, and volume 0 is
    // silence rather than an error.
    EXPECT_EQ(Settings::fromJson(R"({"width": 320, "height": 16384, "volume": 0})"), edges);
}

struct BadCase {
    const char* text;
    const char* says;  // part of the refusal
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadCase.
// Without it a failing case would be shown as the raw bytes of two pointers.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.text; }

class BadSettings : public Stored, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadSettings, AreRefusedWholeWithALogLineAndTheDefaultsUsedLeavingTheStoreAsItWas) {
    const BadCase c = GetParam();
    try {
        // Called inside try, not through EXPECT_THROW, because the message has to be searched for
        // the expected words as well.
        Settings::fromJson(c.text);
        ADD_FAILURE() << "accepted";
    } catch (const SettingsError& e) {
        EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }

    store.set("ajustes", c.text);
    engine::LogCapture log;
    EXPECT_EQ(Settings::load(store), Settings{});
    // An ASSERT, since the lines below index the first entry and would read past the end of an
    // empty log.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Warning);
    EXPECT_NE(log.lines()[0].text.find("settings under \"ajustes\" are refused"), std::string::npos);
    EXPECT_NE(log.lines()[0].text.find(c.says), std::string::npos) << log.lines()[0].text;
    EXPECT_EQ(store.get("ajustes"), c.text) << "kept for the player to mend, until the next save";
    EXPECT_EQ(store.get("datos"), kSave);
    EXPECT_EQ(store.keys(), (std::vector<std::string>{"ajustes", "datos"}));
}

// Several cases sit just outside a limit: 319 against 320, 179 against 180, 16385 against 16384.
// 1e400 is beyond what a double can hold, and "fullscreen" differs from the real key only by one
// capital. Cases are named by index because test names may hold only letters, digits and
// underscores, which these texts do not respect.
INSTANTIATE_TEST_SUITE_P(
    Texts, BadSettings,
    ::testing::Values(BadCase{"", "not JSON"}, BadCase{"{\"width\": 1280", "not JSON"}, BadCase{"{} x", "not JSON"},
                      BadCase{"[1280, 720]", "must be a JSON object, found array"},
                      BadCase{R"({"width": "1280"})", "\"width\" must be a number of pixels, found string"},
                      BadCase{R"({"width": 1280.5})", "found 1280.5"}, BadCase{R"({"width": 319})", "from 320 to 16384"},
                      BadCase{R"({"height": 179})", "\"height\" must be a whole number of pixels from 180"},
                      BadCase{R"({"height": 16385})", "found 16385"}, BadCase{R"({"width": 1e400})", "number is too large"},
                      BadCase{R"({"volume": 1.5})", "\"volume\" must be from 0 to 1, found 1.5"},
                      BadCase{R"({"volume": -0.1})", "found -0.1"}, BadCase{R"({"volume": null})", "found null"},
                      BadCase{R"({"fullScreen": 1})", "\"fullScreen\" must be true or false, found number"},
                      BadCase{R"({"showFps": "yes"})", "\"showFps\" must be true or false"},
                      BadCase{R"({"volume": 0.5, "fullscreen": true})", "unknown key \"fullscreen\""},
                      BadCase{R"({"volume": 0.5, "volume": 1})", "duplicate key"},
                      BadCase{R"({"musicVolume": 1.1})", "\"musicVolume\" must be from 0 to 1, found 1.1"},
                      BadCase{R"({"effectsVolume": "loud"})", "\"effectsVolume\" must be a number from 0 to 1, found string"},
                      BadCase{R"({"effectsVolume": -1})", "found -1"},
                      BadCase{R"({"vibration": 0})", "\"vibration\" must be true or false, found number"},
                      BadCase{R"({"vibrate": true})", "unknown key \"vibrate\""}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// A stored text is the player's (or a damaged disk's): what the warning quotes of it is
// cut, however much of it there is.
TEST_F(Stored, WhatTheRefusalQuotesOfALongTextIsCut) {
    // Each text takes another way to a long quotation: an unknown key, a width that is not whole,
    // and a volume above 1.
    const std::string cases[] = {
        "{\"" + std::string(3 << 20, 'k') + "\": 1}",
        "{\"width\": 1000." + std::string(3 << 20, '5') + "}",
        "{\"volume\": 1." + std::string(3 << 20, '5') + "}",
    };
    for (const std::string& text : cases) {
        store.set("ajustes", text);
        // A new capture for each text keeps the count of one line per refusal, not a running
        // total.
        engine::LogCapture log;
        EXPECT_EQ(Settings::load(store), Settings{});
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_LT(log.lines()[0].text.size(), 300u) << log.lines()[0].text.substr(0, 300);
        // The cut is marked with a length. 3 << 20 is 3145728 and the few characters around the
        // run of digits or letters add too little to change its first four figures, so "3145" fits
        // all three texts.
        EXPECT_NE(log.lines()[0].text.find("... (3145"), std::string::npos) << log.lines()[0].text.substr(0, 300);
    }
}

TEST(SettingsVolume, IsTheMixersMasterVolume) {
    engine::World world;
    Settings s;
    s.volume = 0.25f;
    s.applyTo(world);
    EXPECT_EQ(world.system<engine::AudioMixer>().masterVolume(), 0.25f);
}

TEST(SettingsVolume, TheEffectsVolumeScalesTheMixersOneVolume) {
    engine::World world;
    Settings s;
    s.volume = 0.5f;
    s.effectsVolume = 0.5f;
    s.applyTo(world);
    // 0.5 * 0.5 = 0.25, which binary floats hold exactly, so plain equality is enough.
    EXPECT_EQ(world.system<engine::AudioMixer>().masterVolume(), 0.25f);
}

}  // namespace settingstest
