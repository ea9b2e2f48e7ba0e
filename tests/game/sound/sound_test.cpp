// The scene's sound service and the per-unit sound sets: one service per scene, effects
// that overlap, the fight music's volume over a level, and sound sets played by animation
// events.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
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
#include "engine/storage/kv_store.hpp"
#include "engine/ui/ui.hpp"
#include "game/sound/controlador_sonido.hpp"
#include "game/sound/ejecutar_sonidos.hpp"
#include "tests/support/scenes.hpp"

namespace soundtest {

using engine::AudioClip;
using engine::AudioSource;
using engine::GameObject;
using engine::World;
using gatefall::ControladorSonido;
using gatefall::EjecutarSonidos;
using Clip = std::shared_ptr<const AudioClip>;

// Every clip length in these tests is a multiple of this step too, so a clip at pitch 1 ends
// exactly on a frame: 0.5 s is four steps.
constexpr float kFrame = 0.125f;  // exact in binary, so game times compare exactly

// The service as a scene has it, its two sources below it, and a unit with a sound set.
// `musicVolume` is the scene's designed volume of the music.
std::string sceneText(float musicVolume, const std::string& unitFields) {
    // `unitFields` is pasted in as it stands, so it must be a whole JSON object, "{}" at the
    // least. std::to_string writes six decimals, so 0.4f goes in as 0.400000.
    return R"({"objects": [
      {"name": "Sonido",
       "components": [{"type": "ControladorSonido",
                       "fields": {"audioSourceEfectos": "Sonido/Efectos", "audioSourceAmbiente": "Sonido/Musica"}}],
       "children": [
         {"name": "Efectos", "components": [{"type": "AudioSource"}]},
         {"name": "Musica", "components": [{"type": "AudioSource",
                                            "fields": {"volume": )" +
           std::to_string(musicVolume) + R"(, "loop": true}}]}]},
      {"name": "Jaguar", "components": [{"type": "EjecutarSonidos", "fields": )" +
           unitFields + "}]}]}";
}

// Holds a world with its clips registered but no scene. A test either calls load() or builds its
// own objects; without load() the four pointers below stay null.
class Sound : public ::testing::Test {
protected:
    Sound() {
        // A clip here is just a name and a length in seconds. They are registered before any scene
        // text is loaded, since sound sets and sources refer to clips by these names.
        for (auto [name, length] : std::vector<std::pair<std::string, float>>{
                 {"golpe", 0.5f}, {"espadazo", 0.75f}, {"entrada", 1}, {"ataque", 0.5f}, {"aturdido", 0.75f},
                 {"muerte", 1.5f}, {"rugido", 2}, {"pisada", 0.25f}, {"pelea", 60}, {"jefe", 90}})
            world.assets().put<AudioClip>(name, std::make_shared<const AudioClip>(name, length));
    }
    // Loading the scene must leave no event lines behind: several tests expect an empty event
    // list, or an exact list of sounds, right after it.
    void load(float musicVolume = 0.4f, const std::string& unitFields = "{}") {
        testsupport::loadSceneText(world, "level", sceneText(musicVolume, unitFields));
        service = ControladorSonido::Instance.get();
        ASSERT_NE(service, nullptr);
        efectos = world.find("Sonido/Efectos")->getComponent<AudioSource>();
        musica = world.find("Sonido/Musica")->getComponent<AudioSource>();
        unit = world.find("Jaguar");
    }
    Clip clip(const std::string& name) { return world.assets().get<AudioClip>(name); }
    // `t` is an absolute game time, not a duration: until(1) after until(0.125) runs seven more
    // steps, and a time already reached runs none. A `t` between two frames is overshot to the
    // next one.
    void until(double t) {
        while (world.time().time < t) world.step(kFrame);
    }
    // The texts of the sound lines in the order they were written, without their times; use when()
    // for a time.
    std::vector<std::string> sounds() {
        std::vector<std::string> out;
        for (auto& e : world.events().events(engine::kSoundEvents)) out.push_back(e.text);
        return out;
    }
    // Looks through all events for the first whose text matches exactly. The -1 is no possible
    // game time, so a missing line fails the comparison instead of passing by chance.
    double when(const std::string& text) {
        for (auto& e : world.events().events())
            if (e.text == text) return e.time;
        return -1;
    }

    // Owns the scene's objects. The pointers below only borrow from it, so they must be fetched
    // again once another scene is loaded.
    World world;
    ControladorSonido* service = nullptr;
    AudioSource* efectos = nullptr;
    AudioSource* musica = nullptr;
    GameObject* unit = nullptr;
};

// ---- one service per scene ----

TEST_F(Sound, ASecondServiceRemovesItsOwnObjectAndAnUnloadedSceneLeavesNone) {
    load();
    GameObject& second = world.createObject("Sonido2");
    // No step runs between this and the checks, so the second object has to be gone from lookups
    // at once. The returned component is not kept for that reason.
    second.addComponent<ControladorSonido>();
    EXPECT_EQ(ControladorSonido::Instance.get(), service);
    EXPECT_EQ(world.find("Sonido2"), nullptr);

    // The builder adds nothing, so the next scene comes up without a service. `service` still
    // holds the old scene's address until it is assigned again below.
    world.setSceneBuilder([](World&, engine::Scene&) {});
    world.loadScene("empty");
    EXPECT_FALSE(ControladorSonido::Instance);
    service = &world.createObject("Sonido").addComponent<ControladorSonido>();
    EXPECT_EQ(ControladorSonido::Instance.get(), service) << "each scene has its own";
}

// ---- effects ----

TEST_F(Sound, TwoEffectsPlayedInQuickSuccessionBothSoundToTheEnd) {
    load();
    service->EjecutarSonido(clip("golpe"), 1, 1);
    until(0.125);
    service->EjecutarSonido(clip("golpe"), 1, 1);
    // Two voices on the one effects source: the second start must not replace the first, though
    // both play the same clip.
    EXPECT_EQ(world.system<engine::AudioMixer>().voiceCount(), 2u);
    until(1);
    std::vector<double> ends;
    for (auto& e : world.events().events(engine::kSoundEvents))
        if (e.text == "golpe ends on Efectos") ends.push_back(e.time);
    // The clip lasts 0.5 s, so the start at 0 ends at 0.5 and the start at 0.125 ends at 0.625. A
    // second sound that cut off the first would give other times or a "stops" line.
    EXPECT_EQ(ends, (std::vector<double>{0.5, 0.625}));
    EXPECT_FALSE(world.events().contains("stops"));
}

TEST_F(Sound, AnEffectSetsTheEffectsVolumeAndPitchFirst) {
    load();
    service->EjecutarSonido(clip("espadazo"), 0.5f, 1.5f);
    EXPECT_FLOAT_EQ(efectos->volume(), 0.5f);
    EXPECT_FLOAT_EQ(efectos->pitch(), 1.5f);
    // Only the last line is compared, since setting a new volume may write a line of its own
    // before the start.
    EXPECT_EQ(sounds().back(), "Efectos plays espadazo once (volume 0.5, pitch 1.5)");
    until(0.5);
    // Pitch shortens the sound: 0.75 s at pitch 1.5 is over after 0.75 / 1.5 = 0.5 s.
    EXPECT_DOUBLE_EQ(when("espadazo ends on Efectos"), 0.5);
}

TEST_F(Sound, EffectsAndMusicGoToTheSoundLinesOnly) {
    load();
    service->EjecutarSonido(clip("golpe"), 1, 1);
    service->CambiarAmbiente(clip("pelea"));
    EXPECT_EQ(world.events().events(engine::kNarration).size(), 0u);
    // Playing the effect at volume 1 adds no volume line, so the effect accounts for one of the
    // three.
    EXPECT_EQ(sounds().size(), 3u);  // the music's volume, then both starts
}

// ---- the fight music ----

struct MusicCase {
    // Becomes the end of the generated test's name, so it must be unique in its suite and hold
    // only letters, digits and underscores.
    const char* name;
    float designed;
    std::vector<const char*> steps;  // "fight" (a fight starts) or "won" (it is won)
    float volume;                    // the music's volume at the end
};

class MusicVolume : public Sound, public ::testing::WithParamInterface<MusicCase> {};

TEST_P(MusicVolume, EachFightStartAddsATenthAndEachWinSilencesIt) {
    const MusicCase& c = GetParam();
    load(c.designed);
    for (const char* step : c.steps) {
        if (std::string(step) == "fight") service->CambiarAmbiente(clip("pelea"));
        else service->MuteAmbiente();
        // Counted from the current time, so each step gets one second of play before the next one,
        // and the volume is checked after time has passed.
        until(world.time().time + 1);
    }
    EXPECT_FLOAT_EQ(musica->volume(), c.volume);
    EXPECT_TRUE(musica->isPlaying()) << "muted music runs on silently";
}

INSTANTIATE_TEST_SUITE_P(
    Levels, MusicVolume,
    ::testing::Values(MusicCase{"FirstFightAtTheDesignedVolumePlusATenth", 0.4f, {"fight"}, 0.5f},
                      MusicCase{"NearTheTopStopsAt1", 0.95f, {"fight"}, 1},
                      MusicCase{"AtTheTopStaysAt1", 1, {"fight", "fight"}, 1},
                      MusicCase{"MutedStaysSilentButRuns", 0.4f, {"fight", "won"}, 0},
                      MusicCase{"AfterAWonFightTheNextComesBackAsLoud", 0.4f, {"fight", "won", "fight"}, 0.5f},
                      MusicCase{"EveryWonFightComesBack", 0.4f, {"fight", "won", "fight", "won", "fight"}, 0.5f},
                      MusicCase{"TwoFightsWithoutAWinAddUp", 0.4f, {"fight", "fight"}, 0.6f}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- a level's two layers ----

struct LayerCase {
    const char* name;
    std::vector<const char*> steps;  // as above
    float exploration;               // the exploration layer's volume at the end
};

class ExplorationLayer : public Sound, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(ExplorationLayer, SinksWhileAFightPlaysAndComesBackAsLoudOnceItIsWon) {
    const LayerCase& c = GetParam();
    // Has to be registered before the scene below is loaded, because the exploration source names
    // it and starts playing it on enable.
    world.assets().put<AudioClip>("calma", std::make_shared<const AudioClip>("calma", 30));
    // The shared scene text has no exploration source, so this test brings its own scene and sets
    // `service` itself. `efectos`, `musica` and `unit` stay null here.
    testsupport::loadSceneText(world, "level", R"({"objects": [
      {"name": "Sonido",
       "components": [{"type": "ControladorSonido",
                       "fields": {"audioSourceEfectos": "Sonido/Efectos", "audioSourceAmbiente": "Sonido/Musica",
                                  "audioSourceExploracion": "Sonido/Exploracion"}}],
       "children": [
         {"name": "Efectos", "components": [{"type": "AudioSource"}]},
         {"name": "Musica", "components": [{"type": "AudioSource", "fields": {"volume": 0.4, "loop": true}}]},
         {"name": "Exploracion", "components": [{"type": "AudioSource", "fields": {
             "clip": "calma", "volume": 0.3, "loop": true, "playOnEnable": true}}]}]}]})");
    service = ControladorSonido::Instance.get();
    ASSERT_NE(service, nullptr);
    AudioSource* exploracion = world.find("Sonido/Exploracion")->getComponent<AudioSource>();
    for (const char* step : c.steps) {
        if (std::string(step) == "fight") service->CambiarAmbiente(clip("pelea"));
        else service->MuteAmbiente();
        until(world.time().time + 1);
    }
    EXPECT_FLOAT_EQ(exploracion->volume(), c.exploration);
    // The layer is turned down to 0 and not stopped, so it must still count as playing in the
    // middle of a fight as well.
    EXPECT_TRUE(exploracion->isPlaying()) << "the layer runs on under the fight, in time with itself";
}

// With two fights in a row the second starts when the layer is already at 0. Taking that 0 as the
// volume to return to would leave the layer silent after the win, so 0.3 is expected. With no
// steps the scene's own 0.3 is checked as loaded.
INSTANTIATE_TEST_SUITE_P(
    Levels, ExplorationLayer,
    ::testing::Values(LayerCase{"BeforeAnyFight", {}, 0.3f}, LayerCase{"DuringAFight", {"fight"}, 0},
                      LayerCase{"AfterAWonFight", {"fight", "won"}, 0.3f},
                      LayerCase{"TwoFightsWithoutAWinStillComeBackAsLoud", {"fight", "fight", "won"}, 0.3f},
                      LayerCase{"AWinWithoutAFightChangesNothing", {"won"}, 0.3f},
                      LayerCase{"TheNextFightSinksItAgain", {"fight", "won", "fight"}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Sound, TheSettingsVolumesAreTheMixersBusesAndHoldForTheWorld) {
    load();
    service->SetVolumenMusica(0.25f);
    // 2 lies above the range, so reading the volume back has to give 1.
    service->SetVolumenEfectos(2);
    EXPECT_FLOAT_EQ(world.system<engine::AudioMixer>().busVolume(engine::AudioMixer::Bus::Music), 0.25f);
    EXPECT_FLOAT_EQ(service->VolumenMusica(), 0.25f);
    EXPECT_FLOAT_EQ(service->VolumenEfectos(), 1) << "kept within 0..1";
}

TEST_F(Sound, MuteThenANewFightPlaysTheNewTrackFromItsStartAsLoudAsBefore) {
    load(0.3f);
    service->CambiarAmbiente(clip("pelea"));
    until(2);
    service->MuteAmbiente();
    until(3);
    // The track started at 0 and the mute came at 2, yet its position follows the clock up to 3.
    EXPECT_FLOAT_EQ(musica->time(), 3) << "the track ran on while muted";
    service->CambiarAmbiente(clip("jefe"));
    // The designed 0.3 plus a tenth, the same as for the first fight.
    EXPECT_FLOAT_EQ(musica->volume(), 0.4f) << "a won fight's silence is no fight's volume";
    EXPECT_EQ(musica->clip(), clip("jefe"));
    EXPECT_FLOAT_EQ(musica->time(), 0);
    EXPECT_EQ(world.system<engine::AudioMixer>().voiceCount(), 1u) << "one track at a time";
    // The order counts too: the volume is set first, then the old track stops, and then the new
    // one starts, already at its final volume.
    EXPECT_EQ(sounds(), (std::vector<std::string>{"Musica volume 0.3 -> 0.4", "Musica plays pelea (volume 0.4, pitch 1, looping)",
                                                  "Musica volume 0.4 -> 0", "Musica volume 0 -> 0.4",
                                                  "Musica stops pelea", "Musica plays jefe (volume 0.4, pitch 1, looping)"}));
}

TEST_F(Sound, TheSameTrackAgainStartsOverFromItsBeginning) {
    load();
    service->CambiarAmbiente(clip("pelea"));
    until(5);
    service->CambiarAmbiente(clip("pelea"));
    // Without a restart the position would still be 5.
    EXPECT_FLOAT_EQ(musica->time(), 0);
}

TEST_F(Sound, PausedMusicHoldsItsPlaceUntilPlayMusica) {
    load();
    service->CambiarAmbiente(clip("pelea"));
    until(1);
    service->PausarMusica();
    until(4);
    EXPECT_FALSE(musica->isPlaying());
    EXPECT_FLOAT_EQ(musica->time(), 1);
    service->PlayMusica();
    until(5);
    EXPECT_TRUE(musica->isPlaying());
    // One second before the pause and one after it, from 4 to 5; the three paused seconds do not
    // count.
    EXPECT_FLOAT_EQ(musica->time(), 2);
}

TEST_F(Sound, AServiceWithoutItsSourcesStaysQuiet) {
    GameObject& o = world.createObject("Sonido");
    // No scene is loaded, so neither source is set. Every call below has to return without using a
    // source and without writing an event of any kind.
    auto& bare = o.addComponent<ControladorSonido>();
    bare.EjecutarSonido(clip("golpe"), 1, 1);
    bare.CambiarAmbiente(clip("pelea"));
    bare.MuteAmbiente();
    bare.PausarMusica();
    bare.PlayMusica();
    EXPECT_TRUE(world.events().events().empty());
}

// ---- the sound set of a unit ----

const char* kFullSet = R"({"entrada": "entrada", "atack": "ataque", "control": "aturdido", "dead": "muerte",
                            "other": ["rugido", null, "pisada"]})";

struct SetCase {
    const char* operation;
    // {} for an operation without an argument, otherwise the index into the set's "other" array.
    engine::Arg arg;
    const char* clip;  // "" for none
};

class SoundSet : public Sound, public ::testing::WithParamInterface<SetCase> {};

// As the unit's animation events call them: by name, on the unit's object.
TEST_P(SoundSet, AnimationEventsPlayTheirClipOnceOnTheEffectsSource) {
    const SetCase& c = GetParam();
    load(0.4f, kFullSet);
    // Must exist before the message is sent, so that it catches what the call logs.
    engine::LogCapture log;
    // 1 is expected in the silent cases too: the call arrives even when there is no clip to play.
    EXPECT_EQ(unit->sendMessage(c.operation, c.arg), 1);
    if (std::string(c.clip).empty()) {
        EXPECT_TRUE(world.events().events().empty());
    } else {
        // Comparing the whole list shows that the clip starts exactly once and that no volume line
        // comes with it.
        EXPECT_EQ(sounds(), std::vector<std::string>{"Efectos plays " + std::string(c.clip) + " once (volume 1, pitch 1)"});
    }
    // Holds for the null entry and for the indexes outside the array as well: whatever is logged
    // for them stays below or outside the Error level.
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0u);
}

// Index 1 is the null entry of the full set, 3 is one past its end and -1 is below it. The case
// number is added to the name because OtherEfecto appears five times, as OtherEfecto4 to
// OtherEfecto8.
INSTANTIATE_TEST_SUITE_P(Events, SoundSet,
                         ::testing::Values(SetCase{"EntradaEfecto", {}, "entrada"}, SetCase{"AtackEfecto", {}, "ataque"},
                                           SetCase{"ControlEfecto", {}, "aturdido"}, SetCase{"DeadEfecto", {}, "muerte"},
                                           SetCase{"OtherEfecto", 0, "rugido"}, SetCase{"OtherEfecto", 2, "pisada"},
                                           SetCase{"OtherEfecto", 1, ""}, SetCase{"OtherEfecto", 3, ""},
                                           SetCase{"OtherEfecto", -1, ""}),
                         [](const auto& info) { return std::string(info.param.operation) + std::to_string(info.index); });

TEST_F(Sound, AUnitWithoutClipsOrWithoutAnOtherArrayIsSilent) {
    load(0.4f, R"({"atack": "ataque"})");
    auto* set = unit->getComponent<EjecutarSonidos>();
    set->EntradaEfecto();
    set->ControlEfecto();
    set->DeadEfecto();
    set->OtherEfecto(0);
    EXPECT_TRUE(world.events().events().empty());
    // The one clip that is set does play, which shows that the silence before came from the empty
    // fields and not from a unit that cannot play at all.
    set->AtackEfecto();
    EXPECT_EQ(sounds().size(), 1u);
}

TEST_F(Sound, AnIndexOutsideTheOtherArrayIsLoggedAndSilent) {
    load(0.4f, kFullSet);
    engine::LogCapture log;
    unit->getComponent<EjecutarSonidos>()->OtherEfecto(3);
    // The null entry counts towards the 3, so the valid indexes are 0 to 2.
    EXPECT_TRUE(log.contains("EjecutarSonidos on Jaguar: OtherEfecto(3) but other has 3 clips"));
    EXPECT_TRUE(world.events().events().empty());
}

TEST_F(Sound, AUnitInASceneWithoutAServiceIsSilent) {
    GameObject& o = world.createObject("Jaguar");
    o.addComponent<EjecutarSonidos>().AtackEfecto();
    EXPECT_TRUE(world.events().events().empty());
}

// ---- the game's content ----

// The fight music plays on under other pauses (it ignores the time scale), but not under
// the pause panel.
TEST(SoundContent, ThePausePanelPausesTheMusicAndResumingPlaysItOn) {
    World world;
    world.setStore(std::make_unique<engine::MemoryStore>());
    world.setContentDir(std::filesystem::path(GATEFALL_TEST_DIR) / ".." / "content");
    world.loadScene("arena");
    world.step(1.0f / 60);
    auto* musica = world.find("Sonido/Musica")->getComponent<AudioSource>();
    // The rest depends on this: a source that ignores pauses would play on, so the panel has to
    // pause it itself.
    ASSERT_TRUE(musica->ignorePause());
    ControladorSonido::Instance->CambiarAmbiente(world.assets().get<AudioClip>("musica_pelea"));
    for (int i = 0; i < 60; ++i) world.step(1.0f / 60);
    ASSERT_EQ(engine::ClickResult::Clicked, engine::clickPath(world, "Canvas/BtnPausa"));
    // Gives the click one frame to take effect before the position is read.
    world.step(1.0f / 60);
    const float t = musica->time();
    // Two seconds of frames, enough for music that was still running to move well away from `t`.
    for (int i = 0; i < 120; ++i) world.step(1.0f / 60);
    EXPECT_TRUE(musica->isPaused());
    EXPECT_FLOAT_EQ(t, musica->time()) << "held where the pause found it";
    ASSERT_EQ(engine::ClickResult::Clicked, engine::clickPath(world, "Canvas/Pausa/BtnReanudar"));
    for (int i = 0; i < 60; ++i) world.step(1.0f / 60);
    EXPECT_TRUE(musica->isPlaying());
    // Sixty frames are about one second. The 0.9 leaves room for the rounding of 1/60 and for a
    // few frames lost around the resume.
    EXPECT_GT(musica->time(), t + 0.9f);
}

TEST(SoundContent, EveryClipOfTheGameLoadsAndTheArenaHasTheService) {
    World world;
    world.setContentDir(std::filesystem::path(GATEFALL_TEST_DIR) / ".." / "content");
    std::size_t clips = 0;
    // Each file's name without its extension is taken as the clip's asset name, so anything put in
    // this folder must load as a clip.
    for (auto& entry : std::filesystem::directory_iterator(world.contentDir() / "sounds")) {
        SCOPED_TRACE(entry.path().string());
        const std::string name = entry.path().stem().string();
        EXPECT_EQ(world.assets().get<AudioClip>(name)->name(), name);
        ++clips;
    }
    // An empty folder would pass the loop without checking anything.
    EXPECT_GT(clips, 0u);
    // The loop cannot notice a deleted file, as it only visits what is there, so these clips are
    // asked for by name.
    for (const char* needed : {"musica_pelea", "musica_jefe", "monedas", "cofre_abrir", "pocion", "enemigo_entrada",
                               "enemigo_ataque", "enemigo_aturdido", "enemigo_muerte", "golpe_1", "espadazo_1"})
        EXPECT_NO_THROW(world.assets().get<AudioClip>(needed)) << needed;

    world.loadScene("arena");
    ASSERT_TRUE(ControladorSonido::Instance);
    auto* musica = world.find("Sonido/Musica")->getComponent<AudioSource>();
    // Read before the service plays anything, so the looping comes from the arena's content.
    EXPECT_TRUE(musica->loop());
    ControladorSonido::Instance->CambiarAmbiente(world.assets().get<AudioClip>("musica_pelea"));
    EXPECT_TRUE(musica->isPlaying());
    ControladorSonido::Instance->EjecutarSonido(world.assets().get<AudioClip>("golpe_1"), 1, 1);
    // Asked by clip name and with no step in between, so the effect must already be sounding when
    // the call returns.
    EXPECT_TRUE(world.system<engine::AudioMixer>().isPlaying("golpe_1"));
}

}  // namespace soundtest
