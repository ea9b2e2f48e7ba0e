#pragma once
// Where sound is heard. The mixer (audio_mixer.hpp) keeps the time of every voice and tells
// a device what to do with it; a device only turns that into sound. A platform with a
// window plugs its own device into the world's mixer; game code never sees which one runs.
//
// A voice is one clip playing once (or looping) for one audio source. The mixer tells the
// device, for each voice, in this order: start, then any number of pause / resume /
// setVolume / setPitch / setLoop, then exactly one stop, which ends the voice whether it
// was stopped early or its clip came to its end (a device may already have finished it).
// No call comes for a voice id after its stop. Every value the device is told is already
// in range: volume 0..1, pitch above 0 (a voice that would not advance is paused instead).
// A device never calls back into the mixer: which voice ends when is the mixer's decision,
// made on the game's clock, so headless and heard runs behave alike.
#include <cstdint>
#include <memory>

namespace engine {

class AudioClip;

using VoiceId = std::uint64_t;

struct VoiceStart {
    VoiceId id = 0;
    std::shared_ptr<const AudioClip> clip;  // clip->file() is what to play
    float offset = 0;   // seconds into the clip to begin at
    float volume = 1;   // 0..1
    float pitch = 1;    // playback rate, above 0; the pitch a paused voice resumes at
    bool loop = false;  // start again at the end of the clip until told otherwise
    bool paused = false;  // set up, but silent until resume
    // Where it is heard from, left to right: -1 the far left, 1 the far right, 0 ahead
    // (every voice that has no place in the world, such as music and the screen's clicks).
    float pan = 0;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void start(const VoiceStart& voice) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual void pause(VoiceId voice) = 0;
    virtual void resume(VoiceId voice) = 0;
    virtual void setVolume(VoiceId voice, float volume) = 0;
    virtual void setPitch(VoiceId voice, float pitch) = 0;
    virtual void setLoop(VoiceId voice, bool loop) = 0;
    // Makes the clip ready to start at once (its sound rendered or read), ahead of its
    // first play: called while a scene loads. A device that needs nothing ignores it.
    virtual void prepare(const std::shared_ptr<const AudioClip>& /*clip*/) {}
};

// The device of a run without a window: nothing is heard. What would have been heard is
// in the event log under "sound", written by the mixer whatever the device.
class HeadlessAudioDevice final : public AudioDevice {
public:
    void start(const VoiceStart&) override {}
    void stop(VoiceId) override {}
    void pause(VoiceId) override {}
    void resume(VoiceId) override {}
    void setVolume(VoiceId, float) override {}
    void setPitch(VoiceId, float) override {}
    void setLoop(VoiceId, bool) override {}
};

}  // namespace engine
