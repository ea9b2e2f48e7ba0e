#pragma once
// The sound of a run with a window: an engine audio device that plays every voice the
// world's mixer starts through OpenAL Soft. The mixer decides what sounds when, on the
// game's clock; this device only makes it heard, so a run sounds as its narration says.
//
//   world.system<engine::AudioMixer>().setDevice(std::make_unique<OpenAlDevice>(contentDir));
//
// Each voice gets a library source of its own, heard from the direction the mixer's pan
// gives it (its distance is already in its volume). A clip is made ready when the mixer
// prepares it as its scene loads (or else the first time it plays) and kept until the
// device goes (clip_sound.hpp: its recipe rendered, its WAVE file or a placeholder). The
// library's output limiter, where it has one, sits on everything heard.
//
// The device's playback runs on the sound card's clock, the mixer's on the game's; where
// the two part (a long frame the game does not take in whole), the mixer's word wins: a
// voice sounds until the mixer stops it, or until its sound runs out in the device,
// whichever is first, and a voice that ran out is not started again by a resume.
//
// Voices beyond what the library can play at once (255 with OpenAL Soft) are not heard;
// the first one is logged. Only this folder sees OpenAL's headers.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/audio/audio_device.hpp"

namespace gatefall::platform {

// No sound output could be opened (no sound card, a device name that is not there).
class AudioDeviceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class OpenAlDevice final : public engine::AudioDevice {
public:
    // Opens the output named `output`, or the system's default when it is empty. Clip
    // files are read from `contentDir`. Throws AudioDeviceError.
    explicit OpenAlDevice(std::filesystem::path contentDir, const std::string& output = {});
    ~OpenAlDevice() override;
    OpenAlDevice(const OpenAlDevice&) = delete;
    OpenAlDevice& operator=(const OpenAlDevice&) = delete;

    void start(const engine::VoiceStart& voice) override;
    void stop(engine::VoiceId voice) override;
    void pause(engine::VoiceId voice) override;
    void resume(engine::VoiceId voice) override;
    void setVolume(engine::VoiceId voice, float volume) override;
    void setPitch(engine::VoiceId voice, float pitch) override;
    void setLoop(engine::VoiceId voice, bool loop) override;
    void prepare(const std::shared_ptr<const engine::AudioClip>& clip) override;

    // The output's name as the library gives it.
    std::string outputName() const;

    // A voice as the library has it: for tests and a debug overlay.
    struct VoiceState {
        std::uint32_t source = 0;  // the library's name for it
        bool playing = false;
        bool paused = false;
        bool ended = false;   // its sound ran out in the device
        float gain = 0;
        float pitch = 0;
        bool looping = false;
        float offset = 0;         // seconds into its sound
        double soundSeconds = 0;  // length of the sound it plays
        float side = 0;           // where it is heard about the listener: -1 left .. 1 right
    };
    // Empty for a voice the device does not play (never started, stopped, not heard).
    std::optional<VoiceState> voice(engine::VoiceId id) const;
    // Voices holding a library source.
    std::size_t voiceCount() const;
    // Clips loaded so far.
    std::size_t soundCount() const;
    // Whether the library still knows a source by this name (tests: nothing is left behind).
    bool sourceExists(std::uint32_t source) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace gatefall::platform
