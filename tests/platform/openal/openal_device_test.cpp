// The sound backend through the real library: the scene's sound service and the mixer
// drive OpenAL Soft on its output that plays to nowhere, and the tests read back what the
// library holds for each voice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/assets.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "game/sound/controlador_sonido.hpp"
#include "platform/openal/openal_device.hpp"
#include "tests/platform/openal/wav_bytes.hpp"
#include "tests/support/files.hpp"

namespace openaltest {

using engine::AudioClip;
using engine::AudioMixer;
using engine::AudioSource;
using engine::World;
using gatefall::ControladorSonido;
using gatefall::platform::AudioDeviceError;
using gatefall::platform::OpenAlDevice;
using Clip = std::shared_ptr<const AudioClip>;
using VoiceState = OpenAlDevice::VoiceState;

// Each fixture test starts with a fresh World whose mixer owns an OpenAlDevice. It acts through
// the sound service, a source or the mixer, moves game time on with step, and then looks up the
// mixer's voice ids in the device to compare both sides. Game time moves only when the world is
// stepped, while the library plays on by real time, so checks on offsets allow a margin. Two tests
// need no world: one opens outputs by name, the other searches the source folders for OpenAL
// includes.
constexpr float kFrame = 0.125f;
// In seconds, about 0.000045: the slack for a length that has been rounded to whole samples at
// 22050 a second.
constexpr double kOneSample = 1.0 / 22050;

TEST(OpenAlOutput, OpensTheOutputAndRefusesOneThatIsNotThere) {
    testsupport::TempDir content{"gatefall-openal"};
    EXPECT_FALSE(OpenAlDevice(content.path()).outputName().empty());
    try {
        // The constructor has to throw here. Reaching the next line is a failure, and an exception
        // of another type leaves the test body, which GoogleTest also reports as a failure.
        OpenAlDevice missing(content.path(), "no such output");
        ADD_FAILURE() << "opened";
    } catch (const AudioDeviceError& e) {
        EXPECT_STREQ(e.what(), "the sound output \"no such output\" could not be opened");
    }
}

// The scene's sound service with its two sources, as a level has it, heard through the
// library.
class RealBackend : public ::testing::Test {
protected:
    // The order matters: the clips and the scene builder are in place before loadScene, and the
    // service and sources can be looked up only once the scene exists. The clips have a name and a
    // length but no file or recipe.
    RealBackend() {
        for (auto [name, length] : std::vector<std::pair<std::string, float>>{
                 {"golpe", 0.5f}, {"espadazo", 0.75f}, {"pelea", 60}, {"jefe", 90}, {"tema", 4}})
            world.assets().put<AudioClip>(name, std::make_shared<const AudioClip>(name, length));
        const engine::json::Value doc = engine::json::parse(R"({"objects": [
          {"name": "Sonido",
           "components": [{"type": "ControladorSonido",
                           "fields": {"audioSourceEfectos": "Sonido/Efectos", "audioSourceAmbiente": "Sonido/Musica"}}],
           "children": [
             {"name": "Efectos", "components": [{"type": "AudioSource"}]},
             {"name": "Musica", "components": [{"type": "AudioSource", "fields": {"volume": 0.4, "loop": true}}]}]}]})");
        // The builder keeps its own copy of the document, because the world holds on to it after
        // this constructor has returned.
        world.setSceneBuilder(
            [doc](World& w, engine::Scene& s) { engine::loadSceneJson(w, s, doc, "scenes/level.json"); });
        world.loadScene("level");
        service = ControladorSonido::Instance.get();
        efectos = world.find("Sonido/Efectos")->getComponent<AudioSource>();
        musica = world.find("Sonido/Musica")->getComponent<AudioSource>();
        auto d = std::make_unique<OpenAlDevice>(content.path());
        // Taken before the move, which leaves d empty.
        device = d.get();
        mixer().setDevice(std::move(d));
    }

    AudioMixer& mixer() { return world.system<AudioMixer>(); }
    Clip clip(const std::string& name) { return world.assets().get<AudioClip>(name); }
    // Steps whole frames, so it stops at the first frame at or after t. An eighth of a second is
    // exact in binary: until(0.125) from zero is one step and until(1) is eight, with no rounding
    // drift. A time already reached takes no step.
    void until(double t) {
        while (world.time().time < t) world.step(kFrame);
    }
    // What the library holds for each voice the mixer has, in start order.
    std::vector<VoiceState> heard() {
        std::vector<VoiceState> out;
        for (const auto& v : mixer().playing()) {
            // A voice the library lacks fails the test but is left out of the result, so the list
            // can be shorter than the mixer's. Tests that index into it assert its size first.
            auto s = device->voice(v.id);
            EXPECT_TRUE(s) << v.clip << " has no voice in the library";
            if (s) out.push_back(*s);
        }
        return out;
    }
    // Returns a copy of the state at this moment, so it has to be called again after each change.
    // With no music it records a failure and returns an empty state, letting the test run on to
    // its other checks.
    VoiceState music() {
        for (const auto& v : mixer().playing())
            if (v.source == "Musica") {
                auto s = device->voice(v.id);
                if (s) return *s;
            }
        ADD_FAILURE() << "no music in the library";
        return {};
    }

    // Declared before the world so that it is destroyed after it: the device inside the world was
    // given this folder's path.
    testsupport::TempDir content{"gatefall-openal"};
    World world;
    ControladorSonido* service = nullptr;
    AudioSource* efectos = nullptr;
    AudioSource* musica = nullptr;
    // Not owned: the mixer holds the device. A test that calls setDevice again must point this at
    // the new one before using it.
    OpenAlDevice* device = nullptr;
};

TEST_F(RealBackend, ARecipesSoundIsMadeBeforeItPlaysAndHeardFromItsSide) {
    engine::SoundRecipe r;
    r.layers.push_back({});
    r.layers.back().length = 0.4f;
    r.varyPitch = 0;
    const Clip rugido = std::make_shared<const AudioClip>("rugido", 0.4f, r);
    // No voice exists yet, so the count of one below comes from this call alone.
    device->prepare(rugido);
    EXPECT_EQ(device->soundCount(), 1u);

    mixer().setListener({0, 10, 0}, {1, 0, 0});
    service->EjecutarSonidoEn(rugido, 1, 1, {4, 10, 0});  // half way to the right
    service->EjecutarSonido(rugido, 1, 1);                 // the screen's: ahead
    const std::vector<VoiceState> v = heard();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(device->soundCount(), 1u) << "made once, before its first play";
    // A place half way to the side becomes half of a quarter turn: sin(0.5 * 1.5708) is about
    // 0.707.
    EXPECT_NEAR(v[0].side, std::sin(0.5 * 1.5707963), 1e-4);
    EXPECT_EQ(v[1].side, 0);
    EXPECT_NEAR(v[0].soundSeconds, 0.4, 1.0 / 44100) << "rendered at its length";
}

TEST_F(RealBackend, OverlappingEffectsEachPlayOnAVoiceOfTheirOwnAndGoWhenTheyEnd) {
    service->EjecutarSonido(clip("golpe"), 1, 1);
    until(0.125);
    service->EjecutarSonido(clip("golpe"), 1, 1);
    // Volume and pitch belong to the source the effects share, so this call also changes the two
    // voices already started at 1 and 1. All three are expected to read 0.5 and 1.5.
    service->EjecutarSonido(clip("espadazo"), 0.5f, 1.5f);

    const std::vector<VoiceState> v = heard();
    ASSERT_EQ(v.size(), 3u);
    // The library's own source ids. Three different ones show that no voice took over another's
    // source, and they are kept to ask about after the voices end.
    std::set<std::uint32_t> sources;
    for (const VoiceState& s : v) {
        sources.insert(s.source);
        EXPECT_TRUE(s.playing);
        EXPECT_FLOAT_EQ(s.gain, 0.5f) << "the effects' volume is every effect's";
        EXPECT_FLOAT_EQ(s.pitch, 1.5f);
        EXPECT_FALSE(s.looping);
    }
    EXPECT_EQ(sources.size(), 3u);
    EXPECT_NEAR(v[0].soundSeconds, 0.5, kOneSample) << "a placeholder as long as its clip";
    EXPECT_NEAR(v[2].soundSeconds, 0.75, kOneSample);
    EXPECT_EQ(device->soundCount(), 2u) << "one sound per clip, however many voices play it";

    // Even at normal speed the last effect would be over by 0.125 + 0.75 = 0.875 s.
    until(1);
    EXPECT_EQ(mixer().voiceCount(), 0u);
    EXPECT_EQ(device->voiceCount(), 0u);
    // The device's count could fall to zero with sources still allocated, so the library is asked
    // about each one.
    for (std::uint32_t s : sources) EXPECT_FALSE(device->sourceExists(s));
}

TEST_F(RealBackend, TheFightMusicKeepsItsVolumeRulesInTheLibrary) {
    service->CambiarAmbiente(clip("pelea"));
    VoiceState m = music();
    EXPECT_TRUE(m.playing);
    EXPECT_TRUE(m.looping);
    // The tenth is added, not multiplied: 0.4 + 0.1 = 0.5, where a tenth of 0.4 would give 0.44.
    EXPECT_FLOAT_EQ(m.gain, 0.5f) << "the designed 0.4, a tenth louder";

    service->EjecutarSonido(clip("golpe"), 1, 1);
    EXPECT_FLOAT_EQ(music().gain, 0.5f) << "an effect leaves the music alone";
    // Well past the effect's 0.5 s, so only the music is left when the voices are counted further
    // down.
    until(2);
    service->MuteAmbiente();
    m = music();
    EXPECT_FLOAT_EQ(m.gain, 0);
    EXPECT_TRUE(m.playing) << "muted music runs on";

    service->CambiarAmbiente(clip("jefe"));
    m = music();
    EXPECT_FLOAT_EQ(m.gain, 0.5f) << "as loud as before the win";
    EXPECT_NEAR(m.soundSeconds, 90, kOneSample);
    // A bound rather than zero, since the library may play a little between the start and the
    // reading.
    EXPECT_LT(m.offset, 0.1f) << "the new track from its start";
    EXPECT_EQ(device->voiceCount(), 1u) << "one track at a time, the effect long over";

    service->PausarMusica();
    EXPECT_TRUE(music().paused);
    service->PlayMusica();
    EXPECT_TRUE(music().playing);

    mixer().setMasterVolume(0.5f);
    // The two volumes multiply: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(music().gain, 0.25f) << "the player's volume over the game's";
}

TEST_F(RealBackend, TheGamesPauseAndSlowMotionReachTheLibrary) {
    service->CambiarAmbiente(clip("pelea"));
    world.setTimeScale(0);
    world.step(kFrame);
    EXPECT_TRUE(music().paused);
    world.setTimeScale(0.5f);
    world.step(kFrame);
    EXPECT_TRUE(music().playing);
    // The clip's normal pitch of 1 times the time scale of 0.5.
    EXPECT_FLOAT_EQ(music().pitch, 0.5f);
}

TEST_F(RealBackend, AVoiceTakenOverMidClipCarriesOnWhereItStands) {
    mixer().setDevice(nullptr);  // headless
    musica->setClip(clip("tema"));
    musica->play();
    // 44 frames with no device: the mixer alone keeps the position. In a 4 s loop, 5.5 s stands at
    // 5.5 - 4 = 1.5 s.
    until(5.5);
    auto d = std::make_unique<OpenAlDevice>(content.path());
    device = d.get();
    mixer().setDevice(std::move(d));
    const VoiceState m = music();
    EXPECT_TRUE(m.playing);
    EXPECT_GE(m.offset, 1.5f - 1e-3f) << "the second pass of a 4 s loop";
    // Leaves a second for the library to play on before it is read.
    EXPECT_LT(m.offset, 2.5f);
}

TEST_F(RealBackend, ASoundShorterThanItsClipIsNotHeardPastItsEnd) {
    // 800 samples at 8000 a second last 0.1 s, while the clip below claims 2 s. At 1 s the game's
    // voice is still running but the file has nothing left to play.
    testsupport::writeFile(content / "audio/corto.wav", wav16(8000, 800));  // 0.1 s
    const Clip corto = std::make_shared<const AudioClip>("corto", 2, "audio/corto.wav");
    mixer().setDevice(nullptr);
    efectos->playOneShot(corto);
    until(1);
    auto d = std::make_unique<OpenAlDevice>(content.path());
    device = d.get();
    mixer().setDevice(std::move(d));
    ASSERT_EQ(mixer().voiceCount(), 1u) << "the game still hears it";
    EXPECT_EQ(device->voiceCount(), 0u) << "its sound is over";
    until(2.5);
    EXPECT_EQ(mixer().voiceCount(), 0u);
}

TEST_F(RealBackend, ASoundThatRanOutInTheLibraryIsNotStartedOverByTheGamesPause) {
    testsupport::writeFile(content / "audio/corto.wav", wav16(8000, 400));  // 0.05 s
    efectos->playOneShot(std::make_shared<const AudioClip>("corto", 2, "audio/corto.wav"));
    const engine::VoiceId id = mixer().playing().at(0).id;
    // The sound card's clock runs on while the game's stands still.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The world is not stepped here, so the game's voice stays at its start while the library
    // finishes 0.05 s of sound. The deadline turns a stalled output into a failed assertion
    // instead of a hang.
    while (!device->voice(id)->ended && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(device->voice(id)->ended);
    // In OpenAL, playing a stopped source starts it from the beginning, so resuming after a pause
    // must leave an ended voice alone.
    world.setTimeScale(0);
    world.step(kFrame);
    world.setTimeScale(1);
    world.step(kFrame);
    EXPECT_TRUE(device->voice(id)->ended) << "not played again from its beginning";
    EXPECT_EQ(mixer().voiceCount(), 1u) << "the game's clip is 2 s long";
}

TEST_F(RealBackend, VoicesPastTheLibrarysLimitAreNotHeardAndLeaveNothingBehind) {
    engine::LogCapture log;
    // All 300 start in the same frame, so none can end and make room for another. The exact limit
    // is the library's affair: the test asks only that some voices are heard and some are not.
    for (int i = 0; i < 300; ++i) efectos->playOneShot(clip("golpe"));
    EXPECT_EQ(mixer().voiceCount(), 300u);
    EXPECT_GT(device->voiceCount(), 0u);
    EXPECT_LT(device->voiceCount(), 300u);
    // One message for the whole burst, not one for each voice refused.
    EXPECT_EQ(log.count("plays no more voices at once"), 1u);
    until(1);
    EXPECT_EQ(device->voiceCount(), 0u);
    efectos->playOneShot(clip("golpe"));
    EXPECT_EQ(device->voiceCount(), 1u) << "room again once they are gone";
}

TEST_F(RealBackend, ALongRunOfEffectsLeavesNoVoiceBehind) {
    std::set<std::uint32_t> seen;
    for (int i = 0; i < 600; ++i) {
        efectos->playOneShot(clip(i % 2 ? "golpe" : "espadazo"));
        // Read before the step, so each new voice's source is noted while it is still there.
        for (const VoiceState& s : heard()) seen.insert(s.source);
        world.step(kFrame);
    }
    // The longest clip, 0.75 s, spans six frames of 0.125 s, and one effect starts per frame.
    EXPECT_LE(device->voiceCount(), 6u);
    until(world.time().time + 1);
    EXPECT_EQ(device->voiceCount(), 0u);
    EXPECT_EQ(device->soundCount(), 2u);
    for (std::uint32_t s : seen) EXPECT_FALSE(device->sourceExists(s));
}

TEST_F(RealBackend, AWorldClosedWithVoicesPlayingClosesTheLibraryCleanly) {
    service->CambiarAmbiente(clip("pelea"));
    for (int i = 0; i < 20; ++i) efectos->playOneShot(clip("golpe"));
    EXPECT_EQ(device->voiceCount(), 21u);
    // The world (its mixer, then the device) goes at the end of the test: the sanitizer
    // build finds anything the device leaves behind.
}

// ---- the engine and the game know nothing of the library ----

// An include line naming one of OpenAL's headers, however it is reached.
bool includesOpenAl(const std::string& line) {
    const std::size_t hash = line.find_first_not_of(" \t");
    // The hash must be the first thing on the line after blanks, and spaces may stand between it
    // and the word include.
    if (hash == std::string::npos || line[hash] != '#' || line.find("include", hash) == std::string::npos) return false;
    // Each name counts only right after an opening bracket, a quote or a slash. That catches a
    // header reached through a longer path but not journal.h, whose al.h follows an n.
    for (const char* header : {"AL/", "al.h", "alc.h", "alext.h", "efx.h", "efx-"})
        for (const char open : {'<', '"', '/'})
            if (line.find(std::string(1, open) + header) != std::string::npos) return true;
    return false;
}

TEST(OpenAlHeaders, TheEngineAndTheGameIncludeNone) {
    // The matcher is tried first: one that matched nothing would let the search below pass without
    // checking anything.
    ASSERT_TRUE(includesOpenAl("#include <al.h>"));
    ASSERT_TRUE(includesOpenAl("#  include \"AL/alc.h\""));
    ASSERT_FALSE(includesOpenAl("#include \"game/map/journal.h\""));
    // Gathers each offending line with its path, so one failed run lists them all.
    std::vector<std::string> found;
    for (const char* folder : {"engine", "game"})
        for (const auto& e : std::filesystem::recursive_directory_iterator(std::filesystem::path(GATEFALL_SOURCE_DIR) / folder)) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path());
            for (std::string line; std::getline(in, line);)
                if (includesOpenAl(line)) found.push_back(e.path().string() + ": " + line);
        }
    EXPECT_EQ(found, std::vector<std::string>{});
}

}  // namespace openaltest
