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
//
// How it is heard, which is the device's business and never narrated either:
// - Place. A one-shot played at a place in the world (AudioSource::playOneShotAt) is heard
//   from there relative to the listener (the camera, setListener): panned by how far it
//   lies to the listener's right or left (fully to one side kPanWidth units off the
//   middle), and quieter with distance beyond kReferenceDistance (inverse distance).
//   Other voices are heard straight ahead at their volume.
// - Variation. A one-shot of a clip made from a recipe plays at its own pitch and volume
//   within the recipe's "vary", drawn from the voice's id, so repeats differ but a run
//   sounds the same every time. Its end stays where the narration says it is.
// - The limiter. When the summed level of what sounds (the power sum of each voice's
//   volume times its clip's peak, for clips made from a recipe, whose peak is known) would
//   pass kLimitCeiling, every voice is turned down together at once, and back up a step
//   a frame once there is room. The player's master volume applies after it.
// - Buses. Each source is heard on the music bus or the effects bus (its musicBus), at the
//   bus's volume, the player's like the master volume: not narrated, after the limiter.
// - Glides. A source with a fade time is heard moving to a new volume over that time of
//   play time, and what its play() starts rises from silence over it.
// - Readiness. prepareClips hands the device every clip a scene names, so that it
//   makes their sounds while the scene loads rather than on the frame one first plays;
//   a device set later is handed them one a frame.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_device.hpp"
#include "engine/core/math.hpp"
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
    // in it from where they stand, and it is handed every clip the old one was made ready
    // with, one a frame (at lateUpdate) in the order they were first handed.
    void setDevice(std::unique_ptr<AudioDevice> device);
    AudioDevice& device() { return *device_; }

    // 0..1, initially 1. Out-of-range values are clamped and a value that is not a number
    // is ignored. Voices already playing are told at once.
    void setMasterVolume(float volume);
    float masterVolume() const { return master_; }

    enum class Bus { Effects, Music };
    // 0..1 each, initially 1; as setMasterVolume. A settings screen drives them.
    void setBusVolume(Bus bus, float volume);
    float busVolume(Bus bus) const { return bus == Bus::Music ? musicBus_ : effectsBus_; }

    static constexpr float kPanWidth = 8;
    static constexpr float kReferenceDistance = 16;
    static constexpr float kLimitCeiling = 0.9f;
    static constexpr float kLimitRelease = 0.05f;  // of the gain, each frame

    // Where sounds are heard from: a place and the direction to its right (need not be of
    // length 1; a zero or unusable one is ignored). Until it is set, nothing is placed.
    void setListener(Vec3 position, Vec3 right);
    // Hands the device every clip named by the objects of `scene` (switched off ones too: a
    // pool's templates), each once per device.
    void prepareClips(const Scene& scene);
    // The limiter's gain, 0..1: 1 while it has nothing to do.
    float limiterGain() const { return bus_; }
    // How a voice is heard from where it was played: pan -1..1 and the distance's gain 0..1.
    struct Placement {
        float pan = 0;
        float gain = 1;
    };
    Placement placementOf(Vec3 where) const;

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
        // How it is heard (see the top of the file).
        float pan = 0;
        float placeGain = 1;
        float varyVolume = 1;
        float varyPitch = 1;
        // The glide of the source's volume (see the top of the file), on the play clock.
        float glideFrom = 0;
        float glideTo = 0;
        double glideStart = 0;
        float glideSeconds = 0;
    };

    // ---- used by AudioSource ----
    void start(AudioSource& source, std::shared_ptr<const AudioClip> clip, bool oneShot, float volumeScale,
               const Vec3* where = nullptr);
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
    float glidedVolume(const Voice& v) const;
    float beforeLimiter(const AudioSource& source, const Voice& v) const;
    // The gain that keeps the voices (and `extra`, about to start) under the ceiling.
    float limiterTarget(const Voice* extra) const;
    void limit(const Voice* extra);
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
    float musicBus_ = 1;
    float effectsBus_ = 1;
    float bus_ = 1;
    bool hasListener_ = false;
    Vec3 listener_;
    Vec3 right_{1, 0, 0};
    std::vector<std::string> prepared_;  // clip names the device has been handed
    std::vector<std::shared_ptr<const AudioClip>> preparedClips_;  // and the clips, for a new device
    std::vector<std::shared_ptr<const AudioClip>> pending_;        // still to hand a new device
};

}  // namespace engine
