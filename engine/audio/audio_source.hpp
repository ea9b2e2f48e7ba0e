#pragma once
// A place sounds come from: a channel with its own volume and pitch that plays its clip
// (play) and any number of one-shot clips on top of it (playOneShot). The source keeps the
// settings; the world's mixer (audio_mixer.hpp) keeps the voices and their time.
//
// Rules that hold whatever the device:
// - Volume and pitch belong to the source: changing them changes every voice of the source
//   at once, one-shots already playing included. Volume is clamped to 0..1 and pitch to
//   0..kMaxPitch (0 holds every voice still); a value that is not a number is ignored.
// - play() starts the source's clip from its beginning; what an earlier play() started
//   ends, one-shots go on. playOneShot() adds a voice that plays its clip once, overlapping
//   everything else. A voice ends after its clip's length divided by the pitch.
// - loop applies to the clip started by play(), also while it plays: switched off, the
//   clip ends at the end of the pass it is in. One-shots never loop.
// - pause() holds every voice of the source where it is; resume() carries on from there.
//   A paused voice does not advance. Playing anything on a paused source resumes it first.
// - Time: a source follows game time. Slow motion slows its voices (the device hears them
//   at pitch x time scale) and a time scale of 0, the game's pause, holds them. A source
//   with ignorePause (menu sounds, music meant to go on under a pause screen) follows the
//   play time instead, which the time scale does not touch.
// - A source plays only while it is active and enabled: play() is ignored (and logged)
//   otherwise, and switching it off or destroying it stops all its voices.
// - playOnEnable plays the clip each time the source is switched on (also on reuse from a
//   pool).
//
// - Buses. A source with musicBus set is heard on the mixer's music bus, any other on the
//   effects bus; each bus has a volume of the player's (AudioMixer::setBusVolume).
// - Fade. A source with a fade time is heard gliding to a new volume over that many
//   seconds of play time instead of at once, and the clip play() starts rises from silence
//   over it, so layers of music cross-fade. The glide is the device's business: the
//   narration and the queries give the volume the source was set to at once.
//
// Designer fields: "clip" (a clip name or null), "volume", "pitch", "loop",
// "playOnEnable", "ignorePause", "musicBus", "fade". Bound operations: play, stop, pause,
// resume.
#include <memory>

#include "engine/audio/audio_clip.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace engine {

class AudioMixer;

class AudioSource : public Component {
public:
    static constexpr float kMaxPitch = 3;

    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    // The clip play() uses. A different clip stops the one play() started (one-shots go on).
    void setClip(std::shared_ptr<const AudioClip> clip);

    void play();
    // Plays `clip` once, at the source's volume times `volumeScale` (0..1), over whatever
    // plays already. A null clip is ignored (and logged).
    void playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1);
    // The same, heard from `where` in the world rather than from straight ahead.
    void playOneShotAt(std::shared_ptr<const AudioClip> clip, Vec3 where, float volumeScale = 1);
    void stop();
    void pause();
    void resume();

    // Some voice of this source sounds now: started, not at its end, not paused.
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // Seconds into the clip started by play() (within the current pass of a loop); 0 when
    // it is not playing.
    float time() const;

    float volume() const { return volume_; }
    void setVolume(float volume);
    float pitch() const { return pitch_; }
    void setPitch(float pitch);
    bool loop() const { return loop_; }
    void setLoop(bool loop);
    bool playOnEnable() const { return playOnEnable_; }
    void setPlayOnEnable(bool play) { playOnEnable_ = play; }
    bool ignorePause() const { return ignorePause_; }
    void setIgnorePause(bool ignore);
    bool musicBus() const { return musicBus_; }
    void setMusicBus(bool music);
    // Seconds, 0 (at once) to kMaxFade; a value that is not a number is ignored.
    float fade() const { return fade_; }
    void setFade(float seconds);
    static constexpr float kMaxFade = 30;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

private:
    GF_REFLECTED;
    friend class AudioMixer;
    AudioMixer& mixer() const;
    void playOneShotFrom(std::shared_ptr<const AudioClip> clip, const Vec3* where, float volumeScale);

    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    bool playOnEnable_ = false;
    bool ignorePause_ = false;
    bool musicBus_ = false;
    float fade_ = 0;

    bool paused_ = false;
    bool sounded_ = false;  // has started a voice, so the world has a mixer
};

}  // namespace engine
