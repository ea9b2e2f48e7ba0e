#include "platform/openal/openal_device.hpp"

#include <al.h>
#include <alc.h>
#if __has_include(<alext.h>)
#include <alext.h>
#endif

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include <unordered_map>
#include <utility>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/log.hpp"
#include "platform/openal/clip_sound.hpp"

namespace gatefall::platform {

struct OpenAlDevice::Impl {
    struct Sound {
        ALuint buffer = 0;
        double seconds = 0;
    };
    struct Voice {
        ALuint source = 0;
        double soundSeconds = 0;
        // Kept here because voice() reports it in place of the library's figure while the source
        // is in its initial state.
        double startOffset = 0;  // what a source that has not played yet reads as its offset
    };

    std::filesystem::path contentDir;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::unordered_map<std::string, Sound> sounds;  // by clip name and file
    std::unordered_map<engine::VoiceId, Voice> voices;
    // Set at the first voice refused and not cleared, so a crowded scene logs one line per device.
    bool toldFull = false;

    // The library has one current context per process: every call makes sure it is ours,
    // so two devices (a test, a window) never play through each other's.
    void use() const {
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }

    const Sound* soundFor(const engine::AudioClip& clip) {
        // The line break keeps name and file apart: "ab" with "c" and "a" with "bc" would
        // otherwise share one key.
        const std::string key = clip.name() + '\n' + clip.file();
        if (auto it = sounds.find(key); it != sounds.end()) return &it->second;
        const SoundData data = ClipSound::Load(contentDir, clip);
        // Clears any error left from before, so the checks below speak of these calls alone.
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) return nullptr;
        // The size is wanted in bytes, not samples. The library copies the data, so the samples
        // may go when this function returns.
        alBufferData(buffer, data.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, data.samples.data(),
                     static_cast<ALsizei>(data.samples.size() * sizeof(data.samples[0])), data.sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            // Nothing is stored for a failed clip, so its next start tries the load again.
            alDeleteBuffers(1, &buffer);
            engine::log::warning("sound clip '" + clip.name() + "' could not be given to the sound library");
            return nullptr;
        }
        return &sounds.emplace(key, Sound{buffer, data.seconds()}).first->second;
    }

    // Null for an id without a source, such as a voice past the library's limit; this is how
    // pause, resume and the setters come to ignore it.
    const Voice* find(engine::VoiceId id) const {
        auto it = voices.find(id);
        return it == voices.end() ? nullptr : &it->second;
    }

    ALint state(ALuint source) const {
        // Stays in place if the query fails, so resume() treats such a source as over.
        ALint s = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &s);
        return s;
    }
};

OpenAlDevice::OpenAlDevice(std::filesystem::path contentDir, const std::string& output) : impl_(std::make_unique<Impl>()) {
    impl_->contentDir = std::move(contentDir);
    impl_->device = alcOpenDevice(output.empty() ? nullptr : output.c_str());
    if (!impl_->device)
        throw AudioDeviceError(output.empty() ? "no sound output could be opened"
                                              : "the sound output \"" + output + "\" could not be opened");
    // The library's own limiter on the output catches any peak the mixer's did not foresee
    // (recorded sounds, whose level it does not know) rather than letting it clip.
    std::vector<ALCint> attributes;
#ifdef ALC_OUTPUT_LIMITER_SOFT
    if (alcIsExtensionPresent(impl_->device, "ALC_SOFT_output_limiter"))
        attributes.insert(attributes.end(), {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE});
#endif
    attributes.push_back(0);
    impl_->context = alcCreateContext(impl_->device, attributes.data());
    if (!impl_->context) {
        alcCloseDevice(impl_->device);
        throw AudioDeviceError("the sound output \"" + outputName() + "\" opened but cannot play");
    }
}

OpenAlDevice::~OpenAlDevice() {
    impl_->use();
    // Sources go before buffers, because the library refuses to delete a buffer that a source
    // still holds.
    for (auto& [id, v] : impl_->voices) {
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
    }
    for (auto& [key, s] : impl_->sounds) alDeleteBuffers(1, &s.buffer);
    // A current context cannot be destroyed, so it is released first. Another device's context is
    // left current.
    if (alcGetCurrentContext() == impl_->context) alcMakeContextCurrent(nullptr);
    alcDestroyContext(impl_->context);
    alcCloseDevice(impl_->device);
}

std::string OpenAlDevice::outputName() const {
    const ALCchar* name = alcGetString(impl_->device, ALC_DEVICE_SPECIFIER);
    return name ? name : "";
}

void OpenAlDevice::start(const engine::VoiceStart& voice) {
    Impl& m = *impl_;
    m.use();
    if (!voice.clip || m.voices.count(voice.id)) return;
    if (!m.sounds.count(voice.clip->name() + '\n' + voice.clip->file()))
        engine::log::info("sound clip '" + voice.clip->name() + "' is made on its first play, not ahead of it");
    const Impl::Sound* sound = m.soundFor(*voice.clip);
    if (!sound) return;

    // Where to begin in the sound, which may be shorter than the clip says.
    double offset = std::max(0.0, static_cast<double>(voice.offset));
    if (offset >= sound->seconds) {
        if (!voice.loop) return;  // already over in this sound: the mixer's stop will find nothing
        offset = std::fmod(offset, sound->seconds);
    }

    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        if (!m.toldFull) {
            engine::log::warning("the sound library plays no more voices at once: " + voice.clip->name() +
                                 " and others past the limit are not heard");
            m.toldFull = true;
        }
        return;
    }
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    // The mixer has placed the voice already (its distance is in its volume): only its
    // direction is left to the library, on a circle about the listener.
    const float angle = std::clamp(voice.pan, -1.0f, 1.0f) * 1.5707963f;
    if (voice.pan != 0) alSource3f(source, AL_POSITION, std::sin(angle), 0, -std::cos(angle));
    else alSource3f(source, AL_POSITION, 0, 0, 0);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(sound->buffer));
    alSourcef(source, AL_GAIN, voice.volume);
    alSourcef(source, AL_PITCH, voice.pitch);
    alSourcei(source, AL_LOOPING, voice.loop ? AL_TRUE : AL_FALSE);
    if (offset > 0) alSourcef(source, AL_SEC_OFFSET, static_cast<ALfloat>(offset));
    // A paused voice waits in its initial state, which keeps the offset for its first play.
    if (!voice.paused) alSourcePlay(source);
    m.voices.emplace(voice.id, Impl::Voice{source, sound->seconds, offset});
}

void OpenAlDevice::prepare(const std::shared_ptr<const engine::AudioClip>& clip) {
    if (!clip) return;
    impl_->use();
    impl_->soundFor(*clip);
}

// Frees the source for another voice and forgets the id, which may then be started again.
void OpenAlDevice::stop(engine::VoiceId id) {
    Impl& m = *impl_;
    auto it = m.voices.find(id);
    if (it == m.voices.end()) return;
    m.use();
    alSourceStop(it->second.source);
    alDeleteSources(1, &it->second.source);
    m.voices.erase(it);
}

void OpenAlDevice::pause(engine::VoiceId id) {
    if (const Impl::Voice* v = impl_->find(id)) {
        impl_->use();
        alSourcePause(v->source);  // nothing happens to one that never played or ran out
    }
}

void OpenAlDevice::resume(engine::VoiceId id) {
    if (const Impl::Voice* v = impl_->find(id)) {
        // Both a paused source and one still waiting in its initial state pass the test below.
        impl_->use();
        // Playing a stopped source starts it over: one that ran out stays over.
        if (impl_->state(v->source) != AL_STOPPED) alSourcePlay(v->source);
    }
}

void OpenAlDevice::setVolume(engine::VoiceId id, float volume) {
    if (const Impl::Voice* v = impl_->find(id)) {
        impl_->use();
        alSourcef(v->source, AL_GAIN, volume);
    }
}

void OpenAlDevice::setPitch(engine::VoiceId id, float pitch) {
    if (const Impl::Voice* v = impl_->find(id)) {
        impl_->use();
        alSourcef(v->source, AL_PITCH, pitch);
    }
}

void OpenAlDevice::setLoop(engine::VoiceId id, bool loop) {
    if (const Impl::Voice* v = impl_->find(id)) {
        impl_->use();
        alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
}

std::optional<OpenAlDevice::VoiceState> OpenAlDevice::voice(engine::VoiceId id) const {
    const Impl::Voice* v = impl_->find(id);
    if (!v) return std::nullopt;
    impl_->use();
    VoiceState s;
    s.source = v->source;
    const ALint state = impl_->state(v->source);
    s.playing = state == AL_PLAYING;
    s.paused = state == AL_PAUSED || state == AL_INITIAL;
    s.ended = state == AL_STOPPED;
    alGetSourcef(v->source, AL_GAIN, &s.gain);
    alGetSourcef(v->source, AL_PITCH, &s.pitch);
    ALint looping = AL_FALSE;
    alGetSourcei(v->source, AL_LOOPING, &looping);
    s.looping = looping == AL_TRUE;
    alGetSourcef(v->source, AL_SEC_OFFSET, &s.offset);
    if (state == AL_INITIAL) s.offset = static_cast<float>(v->startOffset);
    s.soundSeconds = v->soundSeconds;
    ALfloat x = 0, y = 0, z = 0;
    alGetSource3f(v->source, AL_POSITION, &x, &y, &z);
    s.side = x;
    return s;
}

// Includes voices whose sound has run out but which have not been stopped.
std::size_t OpenAlDevice::voiceCount() const { return impl_->voices.size(); }

std::size_t OpenAlDevice::soundCount() const { return impl_->sounds.size(); }

bool OpenAlDevice::sourceExists(std::uint32_t source) const {
    impl_->use();
    return alIsSource(source) == AL_TRUE;
}

}  // namespace gatefall::platform
