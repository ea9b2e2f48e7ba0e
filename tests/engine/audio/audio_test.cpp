// Sound: clip files, audio sources and the mixer's clock, and what a device is told.
#include <gtest/gtest.h>

#include <set>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_device.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/assets.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "tests/support/files.hpp"
#include "tests/support/scenes.hpp"

namespace audiotest {

using engine::AudioClip;
using engine::AudioMixer;
using engine::AudioSource;
using engine::GameObject;
using engine::World;
using Clip = std::shared_ptr<const AudioClip>;

// Clip lengths and expected ends in the clock tests are multiples of this step or land on one
// after the pitch is applied, so stepping reaches them exactly. A 0.3 s clip would end between the
// frames at 0.25 and 0.375.
constexpr float kFrame = 0.125f;  // exact in binary, so game times compare exactly

Clip clip(const std::string& name, float length) { return std::make_shared<const AudioClip>(name, length); }

// Writes down every call, one line each, and what it believes is sounding.
class RecordingDevice : public engine::AudioDevice {
public:
    struct Shared {
        std::vector<std::string> calls;
    };
    explicit RecordingDevice(std::shared_ptr<Shared> s) : s_(std::move(s)) {}
    void start(const engine::VoiceStart& v) override {
        s_->calls.push_back("start " + std::to_string(v.id) + " " + v.clip->name() + " at " + num(v.offset) + " volume " +
                            num(v.volume) + " pitch " + num(v.pitch) + (v.loop ? " loop" : "") + (v.paused ? " paused" : "") +
                            (v.pan != 0 ? " pan " + num(v.pan) : ""));
    }
    void prepare(const std::shared_ptr<const AudioClip>& clip) override { s_->calls.push_back("prepare " + clip->name()); }
    void stop(engine::VoiceId id) override { s_->calls.push_back("stop " + std::to_string(id)); }
    void pause(engine::VoiceId id) override { s_->calls.push_back("pause " + std::to_string(id)); }
    void resume(engine::VoiceId id) override { s_->calls.push_back("resume " + std::to_string(id)); }
    void setVolume(engine::VoiceId id, float v) override { s_->calls.push_back("volume " + std::to_string(id) + " " + num(v)); }
    void setPitch(engine::VoiceId id, float p) override { s_->calls.push_back("pitch " + std::to_string(id) + " " + num(p)); }
    void setLoop(engine::VoiceId id, bool l) override {
        s_->calls.push_back("loop " + std::to_string(id) + (l ? " on" : " off"));
    }

private:
    // Uses the engine's own number format, which gives "0.25" where std::to_string would give
    // "0.250000". The expected strings in the tests depend on it.
    static std::string num(float f) { return engine::detail::soundNumber(f); }
    std::shared_ptr<Shared> s_;
};

// Writes down, every frame, whether its source sounds.
class Probe : public engine::Component {
public:
    // Must be set before the first step, because onUpdate dereferences it without a check.
    AudioSource* source = nullptr;
    std::vector<bool> heard;
    void onUpdate() override { heard.push_back(source->isPlaying()); }
};

}  // namespace audiotest

GF_REGISTER_COMPONENT(audiotest::Probe, "AudioTestProbe") {}

namespace audiotest {

class Audio : public ::testing::Test {
protected:
    // The recording device goes in before anything plays, so calls()[0] in a test is its first
    // start. The object's name matters too: "Efectos" appears in the sound lines the tests
    // compare.
    Audio() {
        world.system<AudioMixer>().setDevice(std::make_unique<RecordingDevice>(device));
        fx = &world.createObject("Efectos").addComponent<AudioSource>();
    }
    void frames(int n) {
        // Each step is one frame of play time. Game time advances by that step times the time
        // scale, so under a changed scale n frames are not n * kFrame of game time.
        for (int i = 0; i < n; ++i) world.step(kFrame);
    }
    // Steps until the game time reaches t.
    void until(double t) {
        while (world.time().time < t) world.step(kFrame);
    }
    std::vector<std::string> sounds() {
        std::vector<std::string> out;
        // Asks for the sound category only, so the exact lists in the tests are not disturbed by
        // events of other kinds.
        for (auto& e : world.events().events(engine::kSoundEvents)) out.push_back(e.text);
        return out;
    }
    // The game time at which a sound line was written; -1 if never.
    double when(const std::string& text) {
        // Needs the whole text to match and returns the first hit. When the same line is written
        // twice, as when two voices of one clip end, the later one has to be read by index
        // instead.
        for (auto& e : world.events().events())
            if (e.text == text) return e.time;
        // Game time starts at 0 and the tests only move it forward, so -1 cannot be mistaken for a
        // real time.
        return -1;
    }
    AudioMixer& mixer() { return world.system<AudioMixer>(); }
    std::vector<std::string>& calls() { return device->calls; }

    World world;
    // Declared after world and so destroyed before it, but the device holds its own shared_ptr,
    // which keeps the list alive for calls made while world is torn down.
    std::shared_ptr<RecordingDevice::Shared> device = std::make_shared<RecordingDevice::Shared>();
    AudioSource* fx = nullptr;
};

// ---- the clock ----

struct EndCase {
    float length, pitch;
    double end;  // game time of the end, started at 0
};

// Audio is already a gtest Test, so only WithParamInterface is added; TestWithParam would bring in
// a second Test base.
class ClipEnd : public Audio, public ::testing::WithParamInterface<EndCase> {};

// The end is start + length / pitch: a 1.5 s clip at pitch 0.5 lasts 3 s, and a 0.375 s clip at
// pitch 3 lasts 0.125 s.
TEST_P(ClipEnd, AClipSoundsUntilItsLengthOverThePitchAndEndsInTheFrameThatReachesIt) {
    const EndCase c = GetParam();
    fx->setPitch(c.pitch);
    fx->playOneShot(clip("golpe", c.length));
    // An ASSERT, because the next line indexes the list and must not run on an empty one.
    ASSERT_EQ(mixer().playing().size(), 1u);
    EXPECT_DOUBLE_EQ(mixer().playing()[0].endsAt, c.end);
    // Stops one frame short of the end. In the 0.125 s case the target is 0, so no step is made
    // and the clip is checked just as it was started.
    until(c.end - kFrame);
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_TRUE(mixer().isPlaying("golpe"));
    EXPECT_FALSE(world.events().contains("golpe ends"));
    frames(1);
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_EQ(mixer().voiceCount(), 0u);
    EXPECT_DOUBLE_EQ(when("golpe ends on Efectos"), c.end);
    // Voice ids count up from 1 in the order of starting, which is why the tests can write them as
    // literals.
    EXPECT_EQ(calls().back(), "stop 1");
}

// The last case ends on the very first frame. Cases are named by index because gtest test names
// may not hold characters such as the dot of a fraction.
INSTANTIATE_TEST_SUITE_P(Pitches, ClipEnd,
                         ::testing::Values(EndCase{1, 1, 1}, EndCase{1, 2, 0.5}, EndCase{1.5f, 0.5f, 3},
                                           EndCase{0.375f, 3, 0.125}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// The clip ends at 0.5 s, the fourth frame. The probe runs before the mixer in that frame and must
// still hear false, so isPlaying has to answer from the clock and not from whether the mixer has
// already removed the voice.
TEST_F(Audio, AComponentAskingInTheFrameAClipEndsInHearsItEnded) {
    auto& probe = world.createObject("Probe").addComponent<Probe>();
    probe.source = fx;
    fx->playOneShot(clip("golpe", 0.5f));
    frames(4);  // the end falls on the fourth frame; components update before the mixer
    EXPECT_EQ(probe.heard, (std::vector<bool>{true, true, true, false}));
}

// After 0.5 s at pitch 1, 1.5 s of the 2 s clip remain. At pitch 2 they take 0.75 s, so the end
// moves to 0.5 + 0.75 = 1.25. Dividing the whole length by the new pitch would wrongly give 1.
TEST_F(Audio, APitchChangeCountsTheTimeAlreadyPlayedAtTheOldPitch) {
    fx->playOneShot(clip("giro", 2));
    until(0.5);
    fx->setPitch(2);  // 1.5 s of clip left, played twice as fast
    EXPECT_DOUBLE_EQ(mixer().playing()[0].endsAt, 1.25);
    until(1.125);
    EXPECT_TRUE(fx->isPlaying());
    frames(1);
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_DOUBLE_EQ(when("giro ends on Efectos"), 1.25);
    EXPECT_EQ(calls()[1], "pitch 1 2");
}

TEST_F(Audio, APausedSourceHoldsItsPlaceAndResumesFromIt) {
    fx->playOneShot(clip("golpe", 1));
    until(0.25);
    fx->pause();
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_TRUE(fx->isPaused());
    // Runs well past 1 s, where the clip would have ended without the pause.
    until(5);
    ASSERT_EQ(mixer().voiceCount(), 1u) << "a paused voice does not reach its end";
    EXPECT_FLOAT_EQ(mixer().playing()[0].position, 0.25f);
    EXPECT_TRUE(mixer().playing()[0].paused);
    // An infinite end is never reached by the clock, so a held voice cannot expire however long it
    // waits.
    EXPECT_EQ(mixer().playing()[0].endsAt, std::numeric_limits<double>::infinity());
    fx->resume();
    EXPECT_TRUE(fx->isPlaying());
    // 0.25 s had been played, so 0.75 s remain, counted from the resume at 5.
    EXPECT_DOUBLE_EQ(mixer().playing()[0].endsAt, 5.75);
    until(6);
    EXPECT_DOUBLE_EQ(when("golpe ends on Efectos"), 5.75);
    EXPECT_EQ(calls(), (std::vector<std::string>{"start 1 golpe at 0 volume 1 pitch 1", "pause 1", "resume 1", "stop 1"}));
    EXPECT_EQ(sounds(), (std::vector<std::string>{"Efectos plays golpe once (volume 1, pitch 1)", "Efectos pauses",
                                                  "Efectos resumes", "golpe ends on Efectos"}));
}

// The first voice is paused at position 0 and held for two frames, 0.25 s. Starting the second
// releases it, so its full second runs from 0.25 to 1.25.
TEST_F(Audio, PlayingOnAPausedSourceResumesItFirst) {
    fx->playOneShot(clip("a", 1));
    fx->pause();
    frames(2);
    fx->playOneShot(clip("b", 1));
    EXPECT_FALSE(fx->isPaused());
    EXPECT_DOUBLE_EQ(mixer().playing()[0].endsAt, 1.25) << "a went on from where it was held";
}

TEST_F(Audio, ALoopPlaysUntilStoppedAndSwitchedOffFinishesThePassItIsIn) {
    fx->setClip(clip("musica", 1));
    fx->setLoop(true);
    fx->play();
    // Three whole passes and a quarter of the fourth, so time() reports the position within the
    // pass, 0.25, and not the 3.25 s since play().
    until(3.25);
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_FLOAT_EQ(fx->time(), 0.25f);
    EXPECT_FALSE(world.events().contains("ends"));
    // 0.75 s of the current pass remain, which puts the end at 3.25 + 0.75 = 4.
    fx->setLoop(false);
    EXPECT_DOUBLE_EQ(mixer().playing()[0].endsAt, 4);
    until(4);
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_DOUBLE_EQ(when("musica ends on Efectos"), 4);
    // The device hears nothing when a pass wraps round. It was told to loop at the start and
    // repeats by itself until loop is switched off.
    EXPECT_EQ(calls(), (std::vector<std::string>{"start 1 musica at 0 volume 1 pitch 1 loop", "loop 1 off", "stop 1"}));
}

// The source tracks the voice begun by play() apart from its one-shots: a second play() stops and
// restarts that voice alone, and time() reads its position. The one-shots run on to their own
// ends.
TEST_F(Audio, OneShotsOverlapWhilePlayReplacesOnlyWhatPlayStarted) {
    const Clip golpe = clip("golpe", 1);
    fx->playOneShot(golpe);
    until(0.5);
    fx->playOneShot(golpe);
    fx->setClip(clip("tema", 4));
    fx->play();
    EXPECT_EQ(mixer().voiceCount(), 3u);
    until(0.75);
    fx->play();  // from the beginning again
    EXPECT_FLOAT_EQ(fx->time(), 0);
    until(2);
    EXPECT_EQ(sounds(), (std::vector<std::string>{
                            "Efectos plays golpe once (volume 1, pitch 1)",
                            "Efectos plays golpe once (volume 1, pitch 1)",
                            "Efectos plays tema (volume 1, pitch 1)",
                            "Efectos stops tema",
                            "Efectos plays tema (volume 1, pitch 1)",
                            "golpe ends on Efectos",
                            "golpe ends on Efectos",
                        }));
    // Both ends write the same text, so they are told apart by their place in the list: the first
    // golpe runs from 0 to 1, the second from 0.5 to 1.5.
    EXPECT_DOUBLE_EQ(world.events().events(engine::kSoundEvents)[5].time, 1);
    EXPECT_DOUBLE_EQ(world.events().events(engine::kSoundEvents)[6].time, 1.5);
    // The restarted tema would run from 0.75 to 4.75, so at 2 s it is the one voice left to stop.
    fx->stop();
    EXPECT_EQ(sounds().back(), "Efectos stops tema");
    EXPECT_EQ(mixer().voiceCount(), 0u);
}

// A voice's volume is the source's times the one-shot's own: 0.5 * 0.5 = 0.25 for the first and
// 0.5 * 1 = 0.5 for the second. Both reach the device without a frame being stepped.
TEST_F(Audio, VolumeAndPitchApplyToEveryVoiceOfTheSourceAtOnce) {
    fx->playOneShot(clip("a", 2), 0.5f);
    fx->playOneShot(clip("b", 2));
    fx->setVolume(0.5f);
    auto v = mixer().playing();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_FLOAT_EQ(v[0].volume, 0.25f);
    EXPECT_FLOAT_EQ(v[1].volume, 0.5f);
    EXPECT_EQ(calls()[2], "volume 1 0.25");
    EXPECT_EQ(calls()[3], "volume 2 0.5");
}

struct ClampCase {
    float set;
    float volume, pitch;  // what each setter leaves, from 1
};

class Clamp : public Audio, public ::testing::WithParamInterface<ClampCase> {};

// The same number goes to both setters because their upper limits differ: 7 becomes volume 1 but
// pitch 3, and 1.05 is cut for volume yet kept for pitch. NaN is not brought to a limit; it leaves
// the earlier value, 1.
TEST_P(Clamp, VolumeStaysWithin0To1AndPitchWithin0To3) {
    const ClampCase c = GetParam();
    fx->setVolume(c.set);
    fx->setPitch(c.set);
    EXPECT_EQ(fx->volume(), c.volume);
    EXPECT_EQ(fx->pitch(), c.pitch);
}

INSTANTIATE_TEST_SUITE_P(Values, Clamp,
                         ::testing::Values(ClampCase{1.05f, 1, 1.05f}, ClampCase{-0.5f, 0, 0}, ClampCase{7, 1, 3},
                                           ClampCase{0.25f, 0.25f, 0.25f},
                                           ClampCase{std::numeric_limits<float>::quiet_NaN(), 1, 1}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// The change is judged after clamping. 1.2 becomes 1 and is written as 0.95 -> 1, so the
// setVolume(1) that follows changes nothing and writes no line.
TEST_F(Audio, VolumeAndPitchChangesAreNarratedOnlyWhenTheyChange) {
    fx->setVolume(0.95f);
    fx->setVolume(1.2f);
    fx->setVolume(1);
    fx->setPitch(1.5f);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"Efectos volume 1 -> 0.95", "Efectos volume 0.95 -> 1",
                                                  "Efectos pitch 1 -> 1.5"}));
}

// Length over pitch has no finite result at 0, so the voice is held as if paused: the position
// stays at the 0.25 s played in two frames.
TEST_F(Audio, PitchZeroHoldsTheVoiceWithoutEndingIt) {
    fx->playOneShot(clip("a", 1));
    frames(2);
    fx->setPitch(0);
    until(10);
    EXPECT_EQ(mixer().voiceCount(), 1u);
    EXPECT_FLOAT_EQ(mixer().playing()[0].position, 0.25f);
    EXPECT_EQ(calls()[1], "pause 1") << "a device is never told a pitch of 0";
    fx->setPitch(1);
    EXPECT_EQ(calls()[2], "resume 1");
    // The remaining 0.75 s are counted from the moment the pitch returns, not from the original
    // start.
    EXPECT_DOUBLE_EQ(mixer().playing()[0].endsAt, world.time().time + 0.75);
}

// ---- the game's pause ----

class GamePause : public Audio {
protected:
    // A second source beside Efectos that differs in ignorePause only, so one test can compare how
    // both fare under the same time scale.
    GamePause() {
        music = &world.createObject("Musica").addComponent<AudioSource>();
        music->setIgnorePause(true);
    }
    AudioSource* music = nullptr;
};

TEST_F(GamePause, TimeScaleZeroHoldsGameTimeSoundsButNotThoseThatIgnorePause) {
    fx->playOneShot(clip("golpe", 1));
    music->playOneShot(clip("tema", 1));
    until(0.5);
    world.setTimeScale(0);
    // Counted in frames because until() waits for game time, which stands still at scale 0, and
    // would never return. These eight frames give tema the 0.5 s of play time it still needs.
    frames(8);  // one second of play time, none of game time
    // isPlaying stays true while the game is paused, unlike after the source's own pause(), where
    // it turns false.
    EXPECT_TRUE(fx->isPlaying()) << "the game's pause is not the source's";
    ASSERT_EQ(mixer().voiceCount(), 1u);
    EXPECT_FLOAT_EQ(mixer().playing()[0].position, 0.5f);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_TRUE(world.events().contains("tema ends on Musica"));
    world.setTimeScale(1);
    until(1);
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_DOUBLE_EQ(when("golpe ends on Efectos"), 1);
    // The pause and the resume are written once for the whole game, not once for each source.
    EXPECT_EQ(sounds(), (std::vector<std::string>{"Efectos plays golpe once (volume 1, pitch 1)",
                                                  "Musica plays tema once (volume 1, pitch 1)",
                                                  "sounds pause with the game", "tema ends on Musica",
                                                  "sounds resume with the game", "golpe ends on Efectos"}));
    // Only voice 1 is paused and resumed. Voice 2 goes on and gets its stop while the game stands
    // still.
    EXPECT_EQ(calls(), (std::vector<std::string>{"start 1 golpe at 0 volume 1 pitch 1", "start 2 tema at 0 volume 1 pitch 1",
                                                 "pause 1", "stop 2", "resume 1", "stop 1"}));
}

// The device is told pitch times time scale, 1 * 0.5 here, so what it plays keeps step with the
// game clock. Each frame adds 0.0625 s of game time, and eight frames bring golpe halfway while
// tema, on play time, reaches its full second.
TEST_F(GamePause, SlowMotionSlowsGameTimeSoundsForTheDeviceToo) {
    fx->playOneShot(clip("golpe", 1));
    music->playOneShot(clip("tema", 1));
    world.setTimeScale(0.5f);
    frames(1);
    EXPECT_EQ(calls().back(), "pitch 1 0.5");
    until(0.5);  // two seconds of play time
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_FALSE(music->isPlaying());
}

TEST_F(GamePause, ASoundStartedDuringThePauseWaitsForTheGame) {
    world.setTimeScale(0);
    frames(1);
    fx->playOneShot(clip("golpe", 1));
    // The voice is handed over already paused, in a single call, so the device never sounds it
    // before a separate pause could arrive.
    EXPECT_EQ(calls().back(), "start 1 golpe at 0 volume 1 pitch 1 paused");
    EXPECT_TRUE(fx->isPlaying());
}

// ---- switching off, copies, devices ----

TEST_F(Audio, ASourceSwitchedOffOrDestroyedStopsAndAnOffSourcePlaysNothing) {
    // Must exist before the ignored calls below, since it can only catch what is logged while it
    // is alive.
    engine::LogCapture log;
    fx->playOneShot(clip("a", 1));
    fx->gameObject().setActive(false);
    EXPECT_EQ(sounds().back(), "Efectos stops a");
    fx->playOneShot(clip("a", 1));
    fx->play();
    EXPECT_EQ(mixer().voiceCount(), 0u);
    EXPECT_TRUE(log.contains("switched off is ignored"));
    fx->gameObject().setActive(true);
    fx->playOneShot(clip("b", 1));
    // fx must not be used after this; the checks that follow read only the event log, the mixer
    // and the recorded calls.
    world.destroy(fx->gameObject());
    EXPECT_EQ(sounds().back(), "Efectos stops b");
    EXPECT_EQ(mixer().voiceCount(), 0u);
    // The second accepted sound has id 2, so the requests ignored while the source was off used up
    // no id.
    EXPECT_EQ(calls().back(), "stop 2");
}

TEST_F(Audio, PlayOnEnablePlaysEachTimeTheSourceIsSwitchedOn) {
    GameObject& o = world.createObject("Enemigo");
    // Switched off before the component is added, so that clip and playOnEnable are both set by
    // the time the object is first switched on.
    o.setActive(false);
    auto& s = o.addComponent<AudioSource>();
    s.setClip(clip("entrada", 1));
    s.setPlayOnEnable(true);
    o.setActive(true);
    EXPECT_TRUE(s.isPlaying());
    o.setActive(false);
    o.setActive(true);
    EXPECT_EQ(world.events().events(engine::kSoundEvents).size(), 3u);  // plays, stops, plays
}

// 5.5 s into a 4 s loop is 1.5 s into the second pass, and the new device starts there. The old
// device is told to stop, and the voice keeps its id.
TEST_F(Audio, ANewDeviceTakesOverEveryVoiceWhereItStands) {
    fx->setClip(clip("tema", 4));
    fx->setLoop(true);
    fx->play();
    until(5.5);
    auto second = std::make_shared<RecordingDevice::Shared>();
    mixer().setDevice(std::make_unique<RecordingDevice>(second));
    EXPECT_EQ(calls().back(), "stop 1");
    EXPECT_EQ(second->calls, std::vector<std::string>{"start 1 tema at 1.5 volume 1 pitch 1 loop"});
}

// ---- the player's master volume ----

TEST_F(Audio, TheMasterVolumeScalesWhatTheDeviceHearsButNotWhatTheGameSays) {
    fx->setVolume(0.5f);
    fx->playOneShot(clip("a", 4), 0.5f);
    mixer().setMasterVolume(0.5f);
    // The device hears master * source * one-shot, 0.5 * 0.5 * 0.5 = 0.125.
    EXPECT_EQ(calls().back(), "volume 1 0.125") << "voices already playing follow at once";
    fx->playOneShot(clip("b", 4));
    EXPECT_EQ(calls().back(), "start 2 b at 0 volume 0.25 pitch 1");
    fx->setVolume(1);
    // One setVolume reaches both voices in starting order: 1 * 0.5 * 0.5 = 0.25 for the first,
    // then 1 * 1 * 0.5 = 0.5 for the second.
    EXPECT_EQ(calls()[calls().size() - 2], "volume 1 0.25");
    EXPECT_EQ(calls().back(), "volume 2 0.5");

    // The game's volumes as the game set them, whatever the player's setting.
    EXPECT_FLOAT_EQ(mixer().playing()[0].volume, 0.5f);
    // The lines carry source times one-shot volume only, and the change of master volume writes no
    // line at all.
    EXPECT_EQ(sounds(), (std::vector<std::string>{"Efectos volume 1 -> 0.5", "Efectos plays a once (volume 0.25, pitch 1)",
                                                  "Efectos plays b once (volume 0.5, pitch 1)", "Efectos volume 0.5 -> 1"}));

    // A device taking over hears the master volume too.
    auto second = std::make_shared<RecordingDevice::Shared>();
    // The mixer holds the master volume, not the device, so the replacement starts with it already
    // multiplied in. No frame has been stepped, hence both offsets of 0.
    mixer().setDevice(std::make_unique<RecordingDevice>(second));
    EXPECT_EQ(second->calls, (std::vector<std::string>{"start 1 a at 0 volume 0.25 pitch 1",
                                                       "start 2 b at 0 volume 0.5 pitch 1"}));
}

TEST_F(Audio, TheMasterVolumeStaysWithin0To1AndIgnoresWhatIsNotANumber) {
    fx->playOneShot(clip("a", 4));
    mixer().setMasterVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(mixer().masterVolume(), 1);
    // The one call is the start. A NaN is dropped before it reaches any voice.
    EXPECT_EQ(calls().size(), 1u) << "nothing to tell";
    mixer().setMasterVolume(-2);
    EXPECT_EQ(mixer().masterVolume(), 0);
    // A master volume of 0 silences the voice but does not pause or stop it, so its clock runs on
    // and it can be turned up again.
    EXPECT_EQ(calls().back(), "volume 1 0");
    mixer().setMasterVolume(7);
    EXPECT_EQ(mixer().masterVolume(), 1);
    EXPECT_EQ(calls().back(), "volume 1 1");
}

// World::event writes under "game" and the mixer under "sound". The kNarration filter leaves sound
// lines out, so a check on narration is unaffected by what plays.
TEST_F(Audio, SoundLinesHaveACategoryOfTheirOwn) {
    world.event("warrior walks");
    fx->playOneShot(clip("a", 1));
    ASSERT_EQ(world.events().events().size(), 2u);
    EXPECT_EQ(world.events().events()[0].category, "game");
    EXPECT_EQ(world.events().events()[1].category, "sound");
    EXPECT_EQ(world.events().events(engine::kNarration).size(), 1u);
    EXPECT_FALSE(world.events().contains("plays a", engine::kNarration));
    EXPECT_TRUE(world.events().contains("plays a", engine::kSoundEvents));
    EXPECT_TRUE(engine::EventCategories::known("sound"));
}

TEST(EventCategories, AListNamesKnownCategoriesOnly) {
    EXPECT_EQ(engine::EventCategories::parseList("sound"), std::vector<std::string>{"sound"});
    // A repeated name is kept once, at its first place.
    EXPECT_EQ(engine::EventCategories::parseList("game,sound,game"), (std::vector<std::string>{"game", "sound"}));
    // Empty entries are errors at either end of the list, and spaces are not trimmed, so "game,
    // sound" fails on its second name.
    for (const char* bad : {"", "game,", ",sound", "sonud", "game, sound"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(engine::EventCategories::parseList(bad), std::invalid_argument);
    }
    try {
        // The loop above already requires this input to throw; here only the wording of the
        // message is checked.
        engine::EventCategories::parseList("sonud");
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "unknown category 'sonud' (categories: game, sound)");
    }
}

// ---- clip files ----

namespace fs = std::filesystem;

class ClipFiles : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir / "sounds");
        world.setContentDir(dir);
    }
    void write(const std::string& rel, const std::string& text) { testsupport::writeFile(dir / rel, text); }
    // Loads a one-object scene whose AudioSource names `clipField`; "" when it loads.
    std::string sceneError(const std::string& clipField) {
        // clipField is pasted into the JSON as it stands, so callers pass a complete JSON value: a
        // string with its own quotes, null or a number.
        engine::Scene scene(world, "t", -1, false);
        try {
            engine::loadSceneJson(world, scene,
                                  engine::json::parse(R"({"objects": [{"name": "Fuente", "components": [)"
                                                      R"({"type": "AudioSource", "fields": {"clip": )" +
                                                      clipField + "}}]}]}"),
                                  "scenes/t.json");
        } catch (const engine::LoadError& e) {
            return e.what();
        }
        return "";
    }
    // Declared before dir, which is initialised from it, and before world, so that world is
    // destroyed first.
    const testsupport::TempDir content_{"gatefall-sounds"};
    const fs::path dir = content_.path();
    World world;
};

TEST_F(ClipFiles, AClipIsReadOnceAndScenesAndCopiesShareIt) {
    write("sounds/golpe.json", R"({"length": 0.42, "file": "audio/golpe.ogg"})");
    Clip c = world.assets().get<AudioClip>("golpe");
    EXPECT_EQ(c->name(), "golpe");
    EXPECT_FLOAT_EQ(c->length(), 0.42f);
    EXPECT_EQ(c->file(), "audio/golpe.ogg");
    // Compares pointers, not contents: a second request must return the same shared clip instead
    // of reading the file again.
    EXPECT_EQ(world.assets().get<AudioClip>("golpe"), c);

    testsupport::loadSceneText(world, "t", R"({"objects": [{"name": "Fuente", "components": [
            {"type": "AudioSource", "fields": {"clip": "golpe", "volume": 0.5, "pitch": 1.5, "loop": true,
                                               "ignorePause": true}}]}]})");
    auto* s = world.find("Fuente")->getComponent<AudioSource>();
    EXPECT_EQ(s->clip(), c);
    EXPECT_FLOAT_EQ(s->volume(), 0.5f);
    EXPECT_FLOAT_EQ(s->pitch(), 1.5f);
    EXPECT_TRUE(s->loop());
    EXPECT_TRUE(s->ignorePause());
    // A clip is written back as its name, the same form the scene file uses, so saving and loading
    // round-trip.
    EXPECT_EQ(s->typeInfo().field("clip")->write(*s), engine::json::Value("golpe"));
    auto* copy = world.instantiate(s->gameObject()).getComponent<AudioSource>();
    EXPECT_EQ(copy->clip(), c);
    // A null clip is valid: a source may be loaded with nothing to play.
    EXPECT_EQ(sceneError("null"), "");
}

TEST_F(ClipFiles, EveryMistakeInAClipFileNamesTheFileAndTheKey) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {R"([1])", "sounds/bad.json: a sound clip must be a JSON object, found array"},
        {R"({"file": "audio/a.ogg"})", "sounds/bad.json: \"length\" is missing"},
        {R"({"length": "1", "file": "audio/a.ogg"})", "sounds/bad.json: \"length\" must be a number of seconds, found string"},
        {R"({"length": 0, "file": "audio/a.ogg"})", "sounds/bad.json: \"length\" must be above 0 seconds, found 0"},
        {R"({"length": -2.5, "file": "audio/a.ogg"})", "sounds/bad.json: \"length\" must be above 0 seconds, found -2.5"},
        {R"({"length": 1})", "sounds/bad.json: \"file\" is missing"},
        {R"({"length": 1, "file": 3})", "sounds/bad.json: \"file\" must be a string, found number"},
        {R"({"length": 1, "file": "/etc/a.ogg"})", "sounds/bad.json: \"file\" must be a path inside content/"},
        {R"({"length": 1, "file": "../a.ogg"})", "sounds/bad.json: \"file\" must be a path inside content/"},
        {R"({"length": 1, "file": "audio/a"})", "sounds/bad.json: \"file\" must end in .ogg, .wav, .mp3 or .flac"},
        {R"({"length": 1, "file": "audio/a.ogg", "loop": true})", "sounds/bad.json: unknown key \"loop\""},
        {R"({"length": 1,})", "sounds/bad.json:1:"},
        // Checked as the float it becomes: too small for one is 0, too large for one is no length.
        {R"({"length": 1e-46, "file": "audio/a.ogg"})", "sounds/bad.json: \"length\" must be above 0 seconds, found 1e-46 (0 once a float)"},
        {R"({"length": 1e39, "file": "audio/a.ogg"})", "sounds/bad.json: \"length\" must be a number of seconds a float can hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        write("sounds/bad.json", c.text);
        World fresh;  // each case read afresh
        fresh.setContentDir(dir);
        try {
            fresh.assets().get<AudioClip>("bad");
            ADD_FAILURE() << "loaded";
        } catch (const engine::LoadError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

TEST_F(ClipFiles, TheLargestFloatIsALengthAndEchoedTextIsCut) {
    write("sounds/largo.json", R"({"length": 3.4028235e38, "file": "audio/a.ogg"})");
    EXPECT_EQ(std::numeric_limits<float>::max(), world.assets().get<AudioClip>("largo")->length());

    const std::string longText(200000, 'a');
    const std::string cut = "'" + std::string(40, 'a') + "'... (200000 bytes)";
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {R"({"length": 1, "file": "/)" + longText + R"(.ogg"})", "\"/" + std::string(39, 'a') + "... (200005 bytes)\""},
        {R"({"length": 1, "file": "audio/a.ogg", ")" + longText + R"(": 1})", "\"" + std::string(40, 'a') + "... (200000 bytes)\""},
        {R"({"length": -1.)" + std::string(100000, '5') + R"(, "file": "audio/a.ogg"})", "found -1." + std::string(37, '5') + "... (100003 bytes)"},
    };
    for (const Case& c : cases) {
        write("sounds/bad.json", c.text);
        World fresh;
        fresh.setContentDir(dir);
        try {
            fresh.assets().get<AudioClip>("bad");
            ADD_FAILURE() << "loaded";
        } catch (const engine::LoadError& e) {
            EXPECT_LT(std::string(e.what()).size(), 200u) << std::string(e.what()).substr(0, 200);
            EXPECT_NE(std::string(e.what()).find(c.shown), std::string::npos) << std::string(e.what()).substr(0, 200);
        }
    }
    const std::string m = sceneError("\"" + longText + "\"");
    EXPECT_LT(m.size(), 300u) << m.substr(0, 300);
    EXPECT_NE(m.find(cut), std::string::npos) << m.substr(0, 300);
}

TEST_F(ClipFiles, ASceneNamingAMissingOrBrokenClipFailsNamingTheSceneTheFieldAndTheClipFile) {
    // A clip file that exists but lacks "file", so a broken clip is tested beside one that has no
    // file at all.
    write("sounds/roto.json", R"({"length": 1})");
    for (const char* field : {R"("nada")", R"("roto")"}) {
        SCOPED_TRACE(field);
        const std::string m = sceneError(field);
        EXPECT_NE(m.find("scenes/t.json"), std::string::npos) << m;
        EXPECT_NE(m.find("field 'clip'"), std::string::npos) << m;
        // field still carries its JSON quotes, so field[1] is the first letter of the name: 'n'
        // picks nada, anything else roto.
        EXPECT_NE(m.find(std::string("sounds/") + (field[1] == 'n' ? "nada" : "roto") + ".json"), std::string::npos) << m;
    }
    // A name that climbs out of the folder is refused as a name, with a message different from
    // that of a missing clip.
    EXPECT_NE(sceneError(R"("../secreto")").find("not a sound clip name"), std::string::npos);
    EXPECT_NE(sceneError("2").find("expected the name of a sound clip or null"), std::string::npos);
}

// Unlike a bad clip, an out-of-range number does not fail the load: the scene loads, the value is
// clamped, and the log names the component, the object, the range and the value used.
TEST_F(ClipFiles, DesignerValuesOutOfRangeAreLoggedAndBroughtIntoRange) {
    engine::LogCapture log;
    testsupport::loadSceneText(world, "t", R"({"objects": [{"name": "Fuente", "components": [
            {"type": "AudioSource", "fields": {"volume": 1.5, "pitch": -1}}]}]})");
    auto* s = world.find("Fuente")->getComponent<AudioSource>();
    EXPECT_EQ(s->volume(), 1);
    EXPECT_EQ(s->pitch(), 0);
    EXPECT_TRUE(log.contains("AudioSource on Fuente: volume 1.5 is outside 0..1; using 1")) << log.lines().size();
    EXPECT_TRUE(log.contains("AudioSource on Fuente: pitch -1 is outside 0..3; using 0"));
}

// ---- the player's music and effects buses ----

struct BusCase {
    float music, effects;
    const char* musicHeard;    // what the device is told for the music voice
    const char* effectsHeard;  // and for the effect
};

class Buses : public Audio, public ::testing::WithParamInterface<BusCase> {};

TEST_P(Buses, EachBusScalesOnlyItsOwnSourcesForTheDeviceAndNothingIsNarrated) {
    const BusCase c = GetParam();
    AudioSource* music = &world.createObject("Musica").addComponent<AudioSource>();
    music->setMusicBus(true);
    music->setVolume(0.5f);
    music->setClip(clip("tema", 8));
    music->play();
    fx->playOneShot(clip("golpe", 8));
    const std::vector<std::string> said = sounds();
    mixer().setBusVolume(AudioMixer::Bus::Music, c.music);
    mixer().setBusVolume(AudioMixer::Bus::Effects, c.effects);
    EXPECT_EQ(sounds(), said);
    auto told = [&](engine::VoiceId id) {
        std::string last = "none";
        for (const auto& call : calls())
            if (call.rfind("volume " + std::to_string(id) + " ", 0) == 0) last = call.substr(call.rfind(' ') + 1);
        return last;
    };
    EXPECT_EQ(told(1), c.musicHeard);
    EXPECT_EQ(told(2), c.effectsHeard);
    EXPECT_FLOAT_EQ(mixer().playing()[0].volume, 0.5f) << "queries give the game's volume";
    // A voice started later is told its bus at once.
    fx->playOneShot(clip("otro", 8));
    EXPECT_EQ(calls().back(), std::string("start 3 otro at 0 volume ") + (std::string(c.effectsHeard) == "none" ? "1" : c.effectsHeard) + " pitch 1");
}

INSTANTIATE_TEST_SUITE_P(Volumes, Buses,
                         ::testing::Values(BusCase{0.5f, 1, "0.25", "none"}, BusCase{1, 0.25f, "none", "0.25"},
                                           BusCase{0, 0, "0", "0"}, BusCase{-3, 9, "0", "none"},
                                           BusCase{std::numeric_limits<float>::quiet_NaN(), 0.5f, "none", "0.5"}));

// ---- a source's fade time ----

class Fade : public Audio {
protected:
    Fade() {
        layer = &world.createObject("Capa").addComponent<AudioSource>();
        layer->setFade(1);
        layer->setLoop(true);
        layer->setClip(clip("capa", 16));
    }
    // The volume the device was last told for a voice (its start included).
    float heard(engine::VoiceId id) {
        float out = -1;
        for (const auto& call : calls()) {
            const std::string start = "start " + std::to_string(id) + " ";
            const std::string volume = "volume " + std::to_string(id) + " ";
            if (call.rfind(start, 0) == 0) out = std::stof(call.substr(call.find(" volume ") + 8));
            else if (call.rfind(volume, 0) == 0) out = std::stof(call.substr(volume.size()));
        }
        return out;
    }
    AudioSource* layer = nullptr;
};

TEST_F(Fade, WhatPlayStartsRisesFromSilenceAndAChangeGlidesWhileTheStoryTellsItAtOnce) {
    layer->setVolume(0.8f);
    layer->play();
    EXPECT_EQ(heard(1), 0);
    frames(4);  // half the fade
    EXPECT_NEAR(heard(1), 0.4f, 1e-3);
    frames(4);
    EXPECT_NEAR(heard(1), 0.8f, 1e-6);
    layer->setVolume(0);
    EXPECT_NEAR(heard(1), 0.8f, 1e-6) << "the change starts from where it is heard";
    EXPECT_FLOAT_EQ(mixer().playing()[0].volume, 0);
    frames(2);
    EXPECT_NEAR(heard(1), 0.6f, 1e-3);
    layer->setVolume(0.8f);  // back before the glide is done: from 0.6, not from 0
    frames(2);
    EXPECT_NEAR(heard(1), 0.8f * 0.25f + 0.6f * 0.75f, 1e-3);
    frames(8);
    EXPECT_NEAR(heard(1), 0.8f, 1e-6);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"Capa volume 1 -> 0.8", "Capa plays capa (volume 0.8, pitch 1, looping)",
                                                  "Capa volume 0.8 -> 0", "Capa volume 0 -> 0.8"}));
}

TEST_F(Fade, OneShotsAndSourcesWithoutAFadeTimeAreHeardAtOnce) {
    layer->playOneShot(clip("golpe", 4));
    EXPECT_EQ(heard(1), 1) << "a one-shot is no layer";
    layer->setFade(0);
    layer->play();
    EXPECT_EQ(heard(2), 1);
    layer->setVolume(0.5f);
    EXPECT_EQ(heard(2), 0.5f);
}

TEST_F(Fade, TheFadeTimeStaysWithinItsRange) {
    layer->setFade(-1);
    EXPECT_EQ(layer->fade(), 0);
    layer->setFade(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(layer->fade(), 0);
    layer->setFade(1e9f);
    EXPECT_EQ(layer->fade(), AudioSource::kMaxFade);
}

// ---- how it is heard: place, variation, the limiter, readiness ----

// A clip made from a recipe whose peak the mixer knows, without variation unless asked.
Clip made(const std::string& name, float length, float peak = 0.8f, float vary = 0) {
    engine::SoundRecipe r;
    r.layers.push_back({});
    r.layers.back().length = length;
    r.peak = peak;
    r.varyPitch = vary;
    r.varyVolume = vary;
    return std::make_shared<const AudioClip>(name, length, r);
}

TEST_F(Audio, AOneShotIsPannedByItsSideOfTheListenerAndQuieterFarAway) {
    struct Case {
        engine::Vec3 where;
        float pan, gain;
    };
    // The listener 10 above the origin, its right along +X.
    const Case cases[] = {
        {{0, 0, 0}, 0, 1},        // straight below: ahead, within the reference distance
        {{4, 10, 0}, 0.5f, 1},    // half the pan width to the right
        {{-4, 10, 3}, -0.5f, 1},  // in front or behind changes nothing of the side
        {{-20, 10, 0}, -1, 16.0f / 20},  // far to the left: fully left, and quieter
        {{0, 10, 32}, 0, 0.5f},
    };
    EXPECT_EQ(mixer().placementOf({50, 0, 0}).pan, 0) << "no listener yet: nothing is placed";
    mixer().setListener({0, 10, 0}, {2, 0, 0});
    mixer().setListener({5, 5, 5}, {0, 0, 0});  // no direction: ignored
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where.x);
        const AudioMixer::Placement p = mixer().placementOf(c.where);
        EXPECT_NEAR(p.pan, c.pan, 1e-5);
        EXPECT_NEAR(p.gain, c.gain, 1e-5);
    }
    fx->setVolume(0.5f);
    fx->playOneShotAt(clip("golpe", 1), {-20, 10, 0});
    fx->playOneShot(clip("clic", 1));
    EXPECT_EQ(calls(), (std::vector<std::string>{"start 1 golpe at 0 volume 0.4 pitch 1 pan -1",
                                                 "start 2 clic at 0 volume 0.5 pitch 1"}));
    EXPECT_EQ(sounds(), (std::vector<std::string>{"Efectos volume 1 -> 0.5", "Efectos plays golpe once (volume 0.5, pitch 1)",
                                                  "Efectos plays clic once (volume 0.5, pitch 1)"}))
        << "the narration tells what plays, not where it is heard";
}

TEST_F(Audio, ARecipesOneShotsVaryInPitchAndVolumeByVoiceWhileTheStoryStaysTheSame) {
    const Clip varied = made("golpe", 1, 0.1f, 0.05f);
    for (int i = 0; i < 6; ++i) fx->playOneShot(varied);
    std::set<std::string> different(calls().begin(), calls().end());
    EXPECT_EQ(different.size(), 6u) << "each play its own";
    for (const auto& e : mixer().playing()) {
        EXPECT_EQ(e.pitch, 1);
        EXPECT_EQ(e.volume, 1);
    }
    // The voice's end is where the narration puts it, at the clip's length.
    until(1.0);
    frames(1);
    EXPECT_EQ(mixer().voiceCount(), 0u);
    // A clip the source plays (music) and a recorded one keep their pitch.
    calls().clear();
    fx->setClip(made("musica", 4, 0.1f, 0.05f));
    fx->play();
    fx->playOneShot(clip("grabado", 1));
    EXPECT_EQ(calls(), (std::vector<std::string>{"start 7 musica at 0 volume 1 pitch 1", "start 8 grabado at 0 volume 1 pitch 1"}));
}

TEST_F(Audio, TheLimiterTurnsEverythingDownTogetherWhenTheSumWouldPassItsCeilingAndBackUpAfter) {
    const Clip loud = made("golpe", 0.5f, 0.8f);
    fx->playOneShot(loud);  // 0.8: room enough
    EXPECT_EQ(mixer().limiterGain(), 1);
    fx->playOneShot(loud);  // sqrt(2) x 0.8 = 1.13 > 0.9
    const float gain = AudioMixer::kLimitCeiling / (std::sqrt(2.0f) * 0.8f);
    EXPECT_NEAR(mixer().limiterGain(), gain, 1e-5);
    EXPECT_EQ(calls(), (std::vector<std::string>{"start 1 golpe at 0 volume 1 pitch 1", "volume 1 " + engine::detail::soundNumber(gain),
                                                 "start 2 golpe at 0 volume " + engine::detail::soundNumber(gain) + " pitch 1"}));
    // Clips whose level it does not know (recorded ones) are not counted.
    fx->playOneShot(clip("grabado", 0.5f));
    EXPECT_NEAR(mixer().limiterGain(), gain, 1e-5);
    // The player's volume comes after it.
    mixer().setMasterVolume(0.5f);
    EXPECT_NEAR(mixer().limiterGain(), gain, 1e-5);
    // From the frame they end in it comes back up a step a frame.
    until(0.5);
    EXPECT_EQ(mixer().voiceCount(), 0u);
    EXPECT_NEAR(mixer().limiterGain(), gain + AudioMixer::kLimitRelease, 1e-5);
    frames(20);
    EXPECT_EQ(mixer().limiterGain(), 1);
}

TEST_F(ClipFiles, EveryClipASceneNamesIsHandedToTheDeviceOnceBeforeItPlays) {
    write("sounds/golpe.json", R"({"length": 0.5, "recipe": {"layers": [{"wave": "noise", "length": 0.5}]}})");
    write("sounds/musica.json", R"({"length": 9, "file": "audio/musica.ogg"})");
    auto device = std::make_shared<RecordingDevice::Shared>();
    world.system<AudioMixer>().setDevice(std::make_unique<RecordingDevice>(device));
    testsupport::loadSceneText(world, "t", R"({"objects": [
            {"name": "Musica", "components": [{"type": "AudioSource", "fields": {"clip": "musica"}}]},
            {"name": "Plantillas", "active": false, "children": [
              {"name": "Golpeador", "components": [{"type": "AudioSource", "fields": {"clip": "golpe"}}]},
              {"name": "Otro", "components": [{"type": "AudioSource", "fields": {"clip": "golpe"}}]}]}]})");
    world.system<AudioMixer>().prepareClips(world.activeScene());
    world.system<AudioMixer>().prepareClips(world.activeScene());
    EXPECT_EQ(device->calls, (std::vector<std::string>{"prepare golpe", "prepare musica"}));
    // A device set later (a page's sound opened by its first touch, mid-level) takes over
    // the voices at once and is handed the clips one a frame, each once.
    world.find("Musica")->getComponent<AudioSource>()->play();
    auto next = std::make_shared<RecordingDevice::Shared>();
    world.system<AudioMixer>().setDevice(std::make_unique<RecordingDevice>(next));
    world.system<AudioMixer>().prepareClips(world.activeScene());
    EXPECT_EQ(next->calls, (std::vector<std::string>{"start 1 musica at 0 volume 1 pitch 1"}));
    world.step(0.125f);
    EXPECT_EQ(next->calls.back(), "prepare golpe");
    world.step(0.125f);
    EXPECT_EQ(next->calls.back(), "prepare musica");
    world.step(0.125f);
    EXPECT_EQ(next->calls.size(), 3u);
}

}  // namespace audiotest
