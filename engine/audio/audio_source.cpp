/*
 * Keeps one source's settings and hands the work on its voices to the world's mixer. Both ways of
 * playing first refuse a switched-off source or a null clip, then lift a pause, raise sounded_ and
 * start a voice. Until sounded_ is up, stopping, pausing, queries and setters work on the fields
 * alone and do not ask for the mixer. After that, a setter that affects running voices wraps its
 * assignment in the mixer's beforeChange and afterChange, so the first sees the old value and the
 * second the new one.
 */
#include "engine/audio/audio_source.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_mixer.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/world.hpp"

namespace engine {

namespace {

// A designer value out of range is told about once, at creation, and brought into range.
float checked(float value, float low, float high, float fallback, const std::string& what) {
    // Tested first because NaN fails both comparisons below and would be returned as if it were in
    // range.
    if (std::isnan(value)) {
        log::error(what + " is not a number; using " + detail::soundNumber(fallback));
        return fallback;
    }
    if (value < low || value > high) {
        const float in = std::clamp(value, low, high);
        log::error(what + " " + detail::soundNumber(value) + " is outside " + detail::soundNumber(low) + ".." +
                   detail::soundNumber(high) + "; using " + detail::soundNumber(in));
        return in;
    }
    return value;
}

}  // namespace

AudioMixer& AudioSource::mixer() const { return world().system<AudioMixer>(); }

void AudioSource::setClip(std::shared_ptr<const AudioClip> clip) {
    if (clip == clip_) return;
    // The true limits the stop to the voice play() started, so one-shots go on; stop() and
    // onDisable() pass false to end them all.
    if (sounded_) mixer().stopVoices(*this, true);
    clip_ = std::move(clip);
}

void AudioSource::play() {
    if (!isActiveAndEnabled()) {
        log::warning("AudioSource on " + gameObject().path() + ": play while switched off is ignored");
        return;
    }
    if (!clip_) {
        log::warning("AudioSource on " + gameObject().path() + ": play without a clip is ignored");
        return;
    }
    // Comes after the refusals, so a play that is ignored leaves a paused source paused.
    resume();
    sounded_ = true;
    mixer().start(*this, clip_, false, 1);
}

void AudioSource::playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    playOneShotFrom(std::move(clip), nullptr, volumeScale);
}

void AudioSource::playOneShotAt(std::shared_ptr<const AudioClip> clip, Vec3 where, float volumeScale) {
    playOneShotFrom(std::move(clip), &where, volumeScale);
}

// Shared by both one-shot calls. A null `where` means no place in the world; otherwise it points
// at playOneShotAt's own parameter, which lives only until that call returns.
void AudioSource::playOneShotFrom(std::shared_ptr<const AudioClip> clip, const Vec3* where, float volumeScale) {
    if (!isActiveAndEnabled()) {
        log::warning("AudioSource on " + gameObject().path() + ": a one-shot while switched off is ignored");
        return;
    }
    if (!clip) {
        log::warning("AudioSource on " + gameObject().path() + ": a one-shot without a clip is ignored");
        return;
    }
    resume();
    sounded_ = true;
    mixer().start(*this, std::move(clip), true, volumeScale, where);
}

void AudioSource::stop() {
    if (sounded_) mixer().stopVoices(*this, false);
    paused_ = false;
}

void AudioSource::pause() {
    if (paused_) return;
    // With no voice started there is nothing to hold, so the flag alone changes and no event is
    // sent. A later play() clears it through resume().
    if (!sounded_) {
        paused_ = true;
        return;
    }
    AudioMixer& m = mixer();
    m.beforeChange(*this);
    const bool said = m.hasVoices(*this);
    paused_ = true;
    // The event is sent only if the source has voices, but paused_ is set either way.
    if (said) world().event(gameObject().name() + " pauses", std::string(kSoundEvents));
    m.afterChange(*this);
}

void AudioSource::resume() {
    if (!paused_) return;
    if (!sounded_) {
        paused_ = false;
        return;
    }
    AudioMixer& m = mixer();
    m.beforeChange(*this);
    paused_ = false;
    if (m.hasVoices(*this)) world().event(gameObject().name() + " resumes", std::string(kSoundEvents));
    m.afterChange(*this);
}

bool AudioSource::isPlaying() const { return sounded_ && mixer().sounding(*this); }

float AudioSource::time() const { return sounded_ ? mixer().mainTime(*this) : 0.0f; }

// The change test follows the clamp: on a source already at 1, a call with 1.7 becomes 1 and
// returns without an event or a mixer call. NaN has to go first, as clamping would let it through.
void AudioSource::setVolume(float volume) {
    if (std::isnan(volume)) return;
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (volume == volume_) return;
    if (sounded_) mixer().beforeChange(*this);
    // Sent before the assignment because the text needs the old value from volume_.
    world().event(gameObject().name() + " volume " + detail::soundNumber(volume_) + " -> " + detail::soundNumber(volume),
                  std::string(kSoundEvents));
    volume_ = volume;
    if (sounded_) mixer().afterChange(*this);
}

void AudioSource::setPitch(float pitch) {
    if (std::isnan(pitch)) return;
    pitch = std::clamp(pitch, 0.0f, kMaxPitch);
    if (pitch == pitch_) return;
    if (sounded_) mixer().beforeChange(*this);
    world().event(gameObject().name() + " pitch " + detail::soundNumber(pitch_) + " -> " + detail::soundNumber(pitch),
                  std::string(kSoundEvents));
    pitch_ = pitch;
    if (sounded_) mixer().afterChange(*this);
}

// Unlike volume and pitch, this sends no event; the mixer is still told on both sides of the
// change.
void AudioSource::setLoop(bool loop) {
    if (loop == loop_) return;
    if (sounded_) mixer().beforeChange(*this);
    loop_ = loop;
    if (sounded_) mixer().afterChange(*this);
}

void AudioSource::setIgnorePause(bool ignore) {
    if (ignore == ignorePause_) return;
    if (sounded_) mixer().beforeChange(*this);
    ignorePause_ = ignore;
    if (sounded_) mixer().afterChange(*this);
}

void AudioSource::setMusicBus(bool music) {
    if (music == musicBus_) return;
    if (sounded_) mixer().beforeChange(*this);
    musicBus_ = music;
    if (sounded_) mixer().afterChange(*this);
}

// Stores the number without notifying the mixer, even while voices are playing.
void AudioSource::setFade(float seconds) {
    if (std::isnan(seconds)) return;
    fade_ = std::clamp(seconds, 0.0f, kMaxFade);
}

// Designer values are bound straight to the fields and skip the setters' clamps, so they are
// brought into range here. A volume of 1.5 is logged and becomes 1; a pitch that is NaN becomes 1.
void AudioSource::onCreate() {
    const std::string where = "AudioSource on " + gameObject().path() + ": ";
    volume_ = checked(volume_, 0, 1, 1, where + "volume");
    pitch_ = checked(pitch_, 0, kMaxPitch, 1, where + "pitch");
    fade_ = checked(fade_, 0, kMaxFade, 0, where + "fade");
}

void AudioSource::onEnable() {
    if (playOnEnable_) play();
}

void AudioSource::onDisable() {
    if (sounded_) mixer().stopVoices(*this, false);
    // Clears the pause as well, so the source is not still paused when it is switched on again.
    paused_ = false;
}

}  // namespace engine

// Binds names to the fields themselves, not to the setters. The run-time flags paused_ and
// sounded_ are left out.
GF_REGISTER_COMPONENT(engine::AudioSource, "AudioSource") {
    using S = engine::AudioSource;
    t.field("clip", &S::clip_).field("volume", &S::volume_).field("pitch", &S::pitch_).field("loop", &S::loop_);
    t.field("playOnEnable", &S::playOnEnable_).field("ignorePause", &S::ignorePause_);
    t.field("musicBus", &S::musicBus_).field("fade", &S::fade_);
    t.op("play", &S::play).op("stop", &S::stop).op("pause", &S::pause).op("resume", &S::resume);
}
