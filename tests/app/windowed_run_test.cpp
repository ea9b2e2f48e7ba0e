// `play` in a window, with a window that is not one: what the run hands the window (the
// player's settings), what it takes back from it (the player's changes, written under
// their own key), and the sound it plugs into the mixer. No display or sound card needed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.hpp"
#include "app/frontend.hpp"
#include "app/settings.hpp"
#include "engine/audio/audio_device.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "game/interface/preferencias_jugador.hpp"
#include "tests/support/files.hpp"

namespace windowedruntest {

using gatefall::cli::Settings;

// What the device was told to start, with the volume it was told.
struct Heard {
    // One entry per started voice, in order, so two runs with the same seed can be compared voice
    // by voice.
    std::vector<float> startVolumes;
    int starts = 0;
};

// Notes only the starts. The other calls do nothing, so a volume changed while a voice plays
// leaves no trace in the record.
class ListeningDevice : public engine::AudioDevice {
public:
    // The record is shared because the run owns the device through a unique_ptr, while the test
    // reads the record after the run has ended.
    explicit ListeningDevice(std::shared_ptr<Heard> heard) : heard_(std::move(heard)) {}
    void start(const engine::VoiceStart& v) override {
        ++heard_->starts;
        heard_->startVolumes.push_back(v.volume);
    }
    void stop(engine::VoiceId) override {}
    void pause(engine::VoiceId) override {}
    void resume(engine::VoiceId) override {}
    void setVolume(engine::VoiceId, float) override {}
    void setPitch(engine::VoiceId, float) override {}
    void setLoop(engine::VoiceId, bool) override {}

private:
    std::shared_ptr<Heard> heard_;
};

// A window that draws nothing; `player` plays the person at the keys, frame by frame.
struct Screen {
    std::vector<Settings> given;  // every useSettings
    // What the view reports as its current settings. The run sets it through useSettings, and the
    // player callback edits it to act as a change made by hand.
    Settings now;
    // Raised before the callbacks are called, so the first frame they see is 1.
    int frames = 0;
    std::function<void(Screen&)> player;
    std::function<void(engine::World&, int frame)> onScreen;  // what the player does on the game's screens
};

class FakeView : public gatefall::cli::GameView {
public:
    explicit FakeView(Screen& s) : s_(s) {}
    // It never asks to close, so the length of a run is set by --seconds alone.
    bool pumpEvents(engine::World& world) override {
        ++s_.frames;
        if (s_.player) s_.player(s_);
        if (s_.onScreen) s_.onScreen(world, s_.frames);
        return true;
    }
    void present(const engine::World&) override {}
    void presentAndSave(const engine::World&, const std::filesystem::path&) override {}
    void pace(double) override {}
    bool watched() const override { return false; }
    Settings settings() const override { return s_.now; }
    void useSettings(const Settings& s) override {
        s_.given.push_back(s);
        s_.now = s;
    }

private:
    // Refers to the Screen inside the FakeFrontend, so the frontend must outlive the view.
    Screen& s_;
};

// Keeps the screen and the sound record itself, because the view and the device it hands out
// belong to the run and cannot be read by the test afterwards.
class FakeFrontend : public gatefall::cli::Frontend {
public:
    Screen screen;
    std::shared_ptr<Heard> heard = std::make_shared<Heard>();
    bool soundCard = true;
    int soundsOpened = 0;

    std::unique_ptr<gatefall::cli::GameView> open(const gatefall::cli::WindowRequest& r) override {
        // The window starts at the size asked for, so settings() already agrees with the request
        // before useSettings is first called.
        screen.now.width = r.width;
        screen.now.height = r.height;
        screen.now.fullScreen = r.fullscreen;
        return std::make_unique<FakeView>(screen);
    }
    std::unique_ptr<engine::AudioDevice> openSound(const std::filesystem::path&) override {
        // Counted before the possible throw, so a failed attempt to open the sound counts too.
        ++soundsOpened;
        if (!soundCard) throw gatefall::cli::FrontendError("no sound output could be opened", false);
        return std::make_unique<ListeningDevice>(heard);
    }
};

class WindowedRun : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::string data() const { return (dir / "data").string(); }

    // The bot on map 1 for three seconds: the fight music and the first blows are heard.
    int play(FakeFrontend& frontend, std::vector<std::string> extra = {}) {
        // The fixed seed, map and length make two runs produce the same sounds and the same saved
        // game, which the tests comparing runs depend on.
        std::vector<std::string> args{"play", "--map", "1", "--bot", "--seed", "7", "--seconds", "3",
                                      "--data-dir", data()};
        args.insert(args.end(), extra.begin(), extra.end());
        out.str("");
        err.str("");
        return gatefall::cli::run(args, out, err, &frontend);
    }

    void store(const std::string& key, const std::string& text) {
        // The folder is absent in a new fixture and after a test removes it, and SQLite does not
        // create folders.
        std::filesystem::create_directories(dir / "data");
        engine::SqliteStore s(dir / "data" / "save.db");
        s.set(key, text);
        s.flush();
    }
    // Opens the database anew, so it sees what the run really wrote to disk. A key that was never
    // written comes back as an empty optional.
    std::optional<std::string> stored(const std::string& key) {
        engine::SqliteStore s(dir / "data" / "save.db");
        return s.get(key);
    }

    std::ostringstream out, err;
};

TEST_F(WindowedRun, TheStoredSettingsSizeTheWindowAndSetTheMastersVolume) {
    store("ajustes", R"({"width":800,"height":450,"fullScreen":true,"volume":0.5,"showFps":true})");
    FakeFrontend half;
    ASSERT_EQ(0, play(half)) << err.str();
    // An ASSERT, because front() on an empty list is undefined. The count also shows that settings
    // are handed over once and not again while nothing changes.
    ASSERT_EQ(1u, half.screen.given.size());
    const Settings s = half.screen.given.front();
    EXPECT_EQ(800, s.width);
    EXPECT_EQ(450, s.height);
    EXPECT_TRUE(s.fullScreen);
    EXPECT_EQ(0.5f, s.volume);
    EXPECT_TRUE(s.showFps);
    EXPECT_EQ(R"({"width":800,"height":450,"fullScreen":true,"volume":0.5,"showFps":true})", stored("ajustes"))
        << "nothing changed, nothing written";

    // The same run at full volume: every voice reaches the device twice as loud.
    std::filesystem::remove_all(dir / "data");
    // Removing the folder took the first run's saved game with it, so this run starts from the
    // same state and differs in its settings only.
    store("ajustes", R"({"volume":1})");
    FakeFrontend full;
    ASSERT_EQ(0, play(full)) << err.str();
    // Without this, two silent runs would pass the loop below having compared nothing.
    ASSERT_GT(full.heard->starts, 3) << "the run makes sounds";
    ASSERT_EQ(full.heard->startVolumes.size(), half.heard->startVolumes.size()) << "the same sounds, heard or not";
    for (std::size_t i = 0; i < full.heard->startVolumes.size(); ++i)
        EXPECT_FLOAT_EQ(full.heard->startVolumes[i] * 0.5f, half.heard->startVolumes[i]) << "voice " << i;
}

TEST_F(WindowedRun, TheCommandLinesSizeHoldsForTheRunWithoutReplacingThePlayersOwn) {
    store("ajustes", R"({"width":800,"height":450,"volume":0.25})");
    FakeFrontend f;
    ASSERT_EQ(0, play(f, {"--window", "640x360", "--fullscreen"})) << err.str();
    ASSERT_EQ(1u, f.screen.given.size());
    EXPECT_EQ(640, f.screen.given.front().width);
    EXPECT_EQ(360, f.screen.given.front().height);
    EXPECT_TRUE(f.screen.given.front().fullScreen);
    EXPECT_EQ(0.25f, f.screen.given.front().volume) << "what the command line leaves alone is the player's";
    // Byte for byte the text stored above, still without the keys it left out: the command line's
    // 640x360 was not saved, nor was the record rewritten in its full form.
    EXPECT_EQ(R"({"width":800,"height":450,"volume":0.25})", stored("ajustes"));
}

TEST_F(WindowedRun, WhatThePlayerChangesIsWrittenUnderItsOwnKeyAndTheSavedGameIsLeftAsAHeadlessRunLeavesIt) {
    FakeFrontend f;
    // A second in, the player drags the window to 1000x600, turns the volume down and the
    // frame rate on; near the end, drags it smaller than a window may be kept.
    f.screen.player = [](Screen& s) {
        if (s.frames == 60) {
            s.now.width = 1000;
            s.now.height = 600;
            s.now.volume = 0.3f;
            s.now.showFps = true;
        }
        // Three seconds at 60 frames each are 180 frames, so this change comes about ten frames
        // before the end.
        if (s.frames == 170) s.now.width = 100;
    };
    ASSERT_EQ(0, play(f)) << err.str();
    // The width of 100 is raised to the minimum of 320, while the height, volume and frame rate
    // display keep their values from frame 60.
    EXPECT_EQ(R"({"width":320,"height":600,"fullScreen":false,"volume":0.3,"showFps":true})", stored("ajustes"))
        << "the last change too, though the run ended before it settled, and within the sizes kept";
    // Read now, since the folder is about to be removed for the headless run.
    const std::optional<std::string> windowed = stored("datos");
    // Two missing values would compare equal further down, so the saved game has to be shown to
    // exist first.
    ASSERT_TRUE(windowed);

    std::filesystem::remove_all(dir / "data");
    std::vector<std::string> args{"play", "--headless", "--map", "1", "--bot", "--seed", "7", "--seconds", "3",
                                  "--data-dir", data()};
    std::ostringstream hout, herr;
    // A headless run takes no frontend at all, hence the null pointer.
    ASSERT_EQ(0, gatefall::cli::run(args, hout, herr, nullptr)) << herr.str();
    EXPECT_EQ(windowed, stored("datos")) << "the settings never touch the saved game";
    EXPECT_FALSE(stored("ajustes")) << "headless, no settings are read or written";
}

TEST_F(WindowedRun, TheStoredEffectsVolumeScalesWhatIsHeardAndTheSettingsScreensChangesAreKept) {
    store("ajustes", R"({"volume":1})");
    FakeFrontend full;
    ASSERT_EQ(0, play(full)) << err.str();

    std::filesystem::remove_all(dir / "data");
    // The master volume stays at 1, so any difference from the first run's start volumes comes
    // from the effects volume of 0.5.
    store("ajustes", R"({"volume":1,"effectsVolume":0.5})");
    FakeFrontend half;
    // A second in, the player turns the music down and the vibration off on the settings screen.
    half.screen.onScreen = [](engine::World& w, int frame) {
        if (frame != 60) return;
        // The change is made to the preferences held in the game's world, not to the view's
        // settings, so this covers the way from the game's own screen to the stored text.
        gatefall::PreferenciasJugador& p = gatefall::PreferenciasJugador::Actuales.in(w);
        p.musica = 0.2f;
        p.vibracion = false;
    };
    ASSERT_EQ(0, play(half)) << err.str();
    ASSERT_GT(full.heard->starts, 3) << "the run makes sounds";
    ASSERT_EQ(full.heard->startVolumes.size(), half.heard->startVolumes.size());
    // The ratio stays exactly half for voices started after frame 60 too, so turning the music
    // down to 0.2 must not alter any start volume recorded here.
    for (std::size_t i = 0; i < full.heard->startVolumes.size(); ++i)
        EXPECT_FLOAT_EQ(full.heard->startVolumes[i] * 0.5f, half.heard->startVolumes[i]) << "voice " << i;
    // The music volume and vibration come from the player's change, while the effects volume of
    // 0.5 has to survive the rewrite although nobody touched it.
    EXPECT_EQ(R"({"width":1280,"height":720,"fullScreen":false,"volume":1,"showFps":false,"musicVolume":0.2,)"
              R"("effectsVolume":0.5,"vibration":false})",
              stored("ajustes"));
}

TEST_F(WindowedRun, WithoutASoundOutputTheRunSaysSoOnceAndPlaysOnSilent) {
    FakeFrontend f;
    f.soundCard = false;
    // The FrontendError thrown by openSound must not end the run: the status is still 0.
    ASSERT_EQ(0, play(f));
    // The whole error output is compared, so a second notice or any other message would fail the
    // test.
    EXPECT_EQ("gatefall: no sound output could be opened; playing without sound\n", err.str());
    EXPECT_NE(std::string::npos, out.str().find("bot: still playing")) << "the run went on to its end";
}

TEST_F(WindowedRun, HeadlessNoSoundIsOpened) {
    FakeFrontend f;
    // A working frontend is passed on purpose: the zero count and the empty list then show that
    // the run left it alone, not that there was none to use.
    ASSERT_EQ(0, play(f, {"--headless"})) << err.str();
    EXPECT_EQ(0, f.soundsOpened);
    EXPECT_TRUE(f.screen.given.empty());
}

}  // namespace windowedruntest
