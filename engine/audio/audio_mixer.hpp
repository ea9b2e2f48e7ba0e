#pragma once
// The world's mixer: every voice of every audio source, where it stands in its clip at any
// moment, and what the device has to be told. One per world (world.system<AudioMixer>()),
// made when the first source plays; its device is headless until a platform sets another.
//
// Time. A voice's place in its clip is worked out from the clock its source follows (game
// time, or play time for a source with ignorePause) and its pitch, never counted frame by
// frame, so queries give the exact answer at any moment of a frame: a clip of length L
// started at t with pitch p sounds until t + L / p, and not at that moment. The mixer
// notices ends once per frame, after every component's update (and before any change a
// source asks for), tells the device and narrates them; an end is stamped with the game
// time of the frame that noticed it.
//
// Narration. Everything the player would hear change goes to the event log under the
// category "sound", naming the source by its object's name:
//   "Efectos plays golpe_1 once (volume 1, pitch 1)"   a one-shot starts
//   "Musica plays musica_pelea (volume 0.1, pitch 1, looping)"
//   "golpe_1 ends on Efectos"                          its clip came to its end
//   "Musica stops musica_pelea"                        ended early (stop, a new clip,
//                                                      switched off, destroyed)
//   "Musica volume 0.95 -> 1", "Efectos pitch 1 -> 1.5"
//   "Musica pauses", "Musica resumes"
//   "sounds pause with the game", "sounds resume with the game"  (time scale 0 and back,
//                                                      said when game-time voices play)
//
// Master volume. The player's own volume setting scales what the device is told for every
// voice, on top of the game's volumes. It belongs to whoever runs the game, not to the
// game: it is not narrated, and queries and narration give the game's volumes without it,
// so a run tells the same story whatever the player's setting.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_device.hpp"
#include "engine/core/ref.hpp"
#include "engine/scene/world.hpp"

namespace engine {

class AudioClip;
class AudioSource;

inline constexpr std::string_view kSoundEvents = "sound";

namespace detail {
// A volume or pitch as the narration writes it: "1", "0.95", "0.333".
std::string soundNumber(float value);
}  // namespace detail

class AudioMixer : public System {
public:
    explicit AudioMixer(World& world);
    ~AudioMixer() override;

    // Replaces the device; nullptr goes back to the headless one. Voices playing carry on
    // in the new device from where they stand.
    void setDevice(std::unique_ptr<AudioDevice> device);
    AudioDevice& device() { return *device_; }

    // 0..1, initially 1. Out-of-range values are clamped and a value that is not a number
    // is ignored. Voices already playing are told at once.
    void setMasterVolume(float volume);
    float masterVolume() const { return master_; }

    // A voice as it stands now.
    struct PlayingVoice {
        VoiceId id = 0;
        std::string clip;
        std::string source;  // the source object's name
        const AudioSource* owner = nullptr;
        bool oneShot = false;
        bool loop = false;
        bool paused = false;  // its source is paused
        float position = 0;   // seconds into the clip (within the current pass of a loop)
        float volume = 0;     // the game's: source volume x the one-shot's scale (no master)
        float pitch = 0;
        // When it will end if nothing changes, on its source's clock (game time, or play
        // time with ignorePause); infinity for a loop or a voice that does not advance.
        double endsAt = std::numeric_limits<double>::infinity();
    };
    // Every voice started and not yet at its end, paused ones included, in start order.
    std::vector<PlayingVoice> playing() const;
    std::size_t voiceCount() const;
    // Some voice of this clip sounds now (paused ones do not count).
    bool isPlaying(std::string_view clipName) const;

    void lateUpdate() override;

private:
    friend class AudioSource;

    struct Voice {
        VoiceId id = 0;
        Ref<AudioSource> source;
        const AudioSource* owner = nullptr;  // identity only, never followed
        std::string sourceName;
        std::shared_ptr<const AudioClip> clip;
        bool oneShot = false;
        float volumeScale = 1;
        bool loop = false;
        bool ignorePause = false;
        // Place in the clip: anchorPos seconds (not wrapped for loops) when the voice's clock
        // read anchorClock; it advances at `rate` clip seconds per clock second.
        double anchorClock = 0;
        double anchorPos = 0;
        float rate = 1;  // the source's pitch, or 0 while the source is paused
        // What the device was last told.
        float toldVolume = 0;
        float toldPitch = 0;
        bool toldPaused = false;
        bool toldLoop = false;
    };

    // ---- used by AudioSource ----
    void start(AudioSource& source, std::shared_ptr<const AudioClip> clip, bool oneShot, float volumeScale);
    // Ends voices of the source: all, or only the one play() started.
    void stopVoices(const AudioSource& source, bool mainOnly);
    // Brings every voice of the source up to the moment before a setting of the source
    // changes (so the time played so far counts at the old pitch), then reads the source
    // again and tells the device.
    void beforeChange(const AudioSource& source);
    void afterChange(const AudioSource& source);
    bool sounding(const AudioSource& source) const;
    bool hasVoices(const AudioSource& source) const;
    float mainTime(const AudioSource& source) const;

    // ---- inside ----
    double clockOf(const Voice& v) const;
    double positionOf(const Voice& v) const;
    bool ended(const Voice& v) const;
    double endsAt(const Voice& v) const;
    float heardPitch(const Voice& v) const;  // rate x the time scale for game-time voices
    void tell(Voice& v);
    float deviceVolume(const AudioSource& source, const Voice& v) const;
    // Ends due voices and those whose source is gone, and follows time-scale changes.
    void catchUp();
    void finish(Voice& v);
    void say(std::string text);

    World& world_;
    std::unique_ptr<AudioDevice> device_;
    std::vector<Voice> voices_;
    VoiceId nextId_ = 1;
    float lastTimeScale_ = 1;
    float master_ = 1;
};

}  // namespace engine
