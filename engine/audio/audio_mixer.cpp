/*
 * Keeps a list of voices, works out from clock readings where each stands in its clip, and sends
 * the device only what differs from what it was last told. Sources start and stop voices here, and
 * must wrap a change of their settings in beforeChange and afterChange. Volume flows from the
 * source through glide, scale, place and variation to the limiter, then through the player's bus
 * and master volumes. Once a frame lateUpdate removes finished voices, moves the limiter, readies
 * one waiting clip and advances glides. Most entry points that alter voices run catchUp first, so
 * that ended voices are gone before anything else is told.
 */
#include "engine/audio/audio_mixer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/synthesizer.hpp"
#include "engine/scene/assets.hpp"
#include "engine/scene/object.hpp"

namespace engine {

namespace {

[[maybe_unused]] const bool kSoundDeclared = EventCategories::declare(kSoundEvents);

// Clip seconds short of the end that already count as the end, so that a clip does not
// miss the frame it ends in by the rounding of summed frame times.
constexpr double kEndSlack = 1e-6;

}  // namespace

namespace detail {
// Three significant digits without trailing zeros; the longest results, such as "-1.23e-38", fit
// the buffer easily.
std::string soundNumber(float value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3g", static_cast<double>(value));
    return buf;
}
}  // namespace detail

// The time scale is taken from the world at once, so the first catchUp does not see a change that
// never happened.
AudioMixer::AudioMixer(World& world)
    : world_(world), device_(std::make_unique<HeadlessAudioDevice>()), lastTimeScale_(world.time().timeScale) {}

// Gives each remaining voice its one stop, without writing to the event log.
AudioMixer::~AudioMixer() {
    for (auto& v : voices_) device_->stop(v.id);
}

void AudioMixer::setDevice(std::unique_ptr<AudioDevice> device) {
    if (!device) device = std::make_unique<HeadlessAudioDevice>();
    // Voices already at their end are finished on the old device, so they are not started again on
    // the new one.
    catchUp();
    for (auto& v : voices_) device_->stop(v.id);
    device_ = std::move(device);
    // A device opened mid-level (a page's sound starts on its first touch) gets ready what
    // the level named, or it would make each sound on the frame it first plays; one clip a
    // frame, so that the touch does not hold the page while all of them are made.
    pending_.assign(preparedClips_.begin(), preparedClips_.end());
    for (auto& v : voices_) {
        VoiceStart s;
        s.id = v.id;
        s.clip = v.clip;
        const double pos = positionOf(v);
        // A loop's position is not wrapped: 7.5 seconds into a 2 second loop gives an offset of
        // 1.5.
        s.offset = static_cast<float>(v.loop ? std::fmod(pos, static_cast<double>(v.clip->length())) : pos);
        // The told values are passed on as they are, so they also describe the new device and
        // later calls to tell compare against the right state.
        s.volume = v.toldVolume;
        s.pitch = v.toldPitch;
        s.loop = v.toldLoop;
        s.paused = v.toldPaused;
        s.pan = v.pan;
        device_->start(s);
    }
}

void AudioMixer::setListener(Vec3 position, Vec3 right) {
    const float len = right.length();
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) return;
    // The negated test also refuses NaN. Both checks come before the first assignment, so an
    // unusable call leaves the previous listener whole.
    if (!(len > 1e-6f) || !std::isfinite(len)) return;
    listener_ = position;
    right_ = right * (1 / len);
    hasListener_ = true;
}

// With the listener at the origin and right along x, a sound at (4, 0, 0) gets pan 4 / 8 = 0.5 and
// gain 1; one at (0, 0, 32) gets pan 0 and gain 16 / 32 = 0.5. Without a listener, or with a
// result that is not finite, it stays centred at full gain.
AudioMixer::Placement AudioMixer::placementOf(Vec3 where) const {
    Placement p;
    if (!hasListener_) return p;
    const Vec3 offset = where - listener_;
    const float side = dot(offset, right_);
    const float distance = offset.length();
    if (!std::isfinite(side) || !std::isfinite(distance)) return p;
    p.pan = std::clamp(side / kPanWidth, -1.0f, 1.0f);
    p.gain = distance > kReferenceDistance ? kReferenceDistance / distance : 1.0f;
    return p;
}

void AudioMixer::prepareClips(const Scene& scene) {
    std::vector<std::shared_ptr<const AudioClip>> found;
    auto take = [&](const json::Value& name) {
        if (!name.isString()) return;
        if (std::find(prepared_.begin(), prepared_.end(), name.asString()) != prepared_.end()) return;
        // Noted before the load is tried, so a name that fails is not tried again for later fields
        // or scenes.
        prepared_.push_back(name.asString());
        try {
            found.push_back(world_.assets().get<AudioClip>(name.asString()));
            preparedClips_.push_back(found.back());
        } catch (const std::exception&) {
            // A clip that cannot be read fails its scene's load; there is nothing to ready.
        }
    };
    std::vector<const GameObject*> open;
    for (const auto& root : scene.roots()) open.push_back(root.get());
    while (!open.empty()) {
        const GameObject* o = open.back();
        open.pop_back();
        for (const auto& child : o->children()) open.push_back(child.get());
        for (const auto& c : o->components())
            for (const FieldInfo& f : c->typeInfo().fields) {
                // A substring match, so a type that merely contains these words is looked at too;
                // its value may be one name or an array, and take skips nulls.
                if (f.typeName.find("sound clip") == std::string::npos) continue;
                const json::Value v = f.write(*c);
                if (v.isArray())
                    for (const json::Value& e : v.asArray()) take(e);
                else
                    take(v);
            }
    }
    for (const auto& clip : found) device_->prepare(clip);
}

void AudioMixer::setMasterVolume(float volume) {
    // NaN has to go before the clamp, which would pass it through.
    if (std::isnan(volume)) return;
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (volume == master_) return;
    catchUp();
    master_ = volume;
    for (auto& v : voices_) tell(v);
}

void AudioMixer::setBusVolume(Bus bus, float volume) {
    if (std::isnan(volume)) return;
    volume = std::clamp(volume, 0.0f, 1.0f);
    // A reference to the chosen bus, written only after catchUp. Telling every voice is harmless,
    // as those on the other bus have no new volume to send.
    float& held = bus == Bus::Music ? musicBus_ : effectsBus_;
    if (volume == held) return;
    catchUp();
    held = volume;
    for (auto& v : voices_) tell(v);
}

// ---- time ----

double AudioMixer::clockOf(const Voice& v) const {
    return v.ignorePause ? world_.time().unscaledTime : world_.time().time;
}

double AudioMixer::positionOf(const Voice& v) const {
    // Anchored at 1 second when the clock read 10, a voice at rate 1.5 stands at 1 + 2 * 1.5 = 4
    // when it reads 12. Loops are not wrapped here; callers take the remainder.
    return v.anchorPos + (clockOf(v) - v.anchorClock) * static_cast<double>(v.rate);
}

bool AudioMixer::ended(const Voice& v) const {
    return !v.loop && positionOf(v) >= static_cast<double>(v.clip->length()) - kEndSlack;
}

double AudioMixer::endsAt(const Voice& v) const {
    // A rate of 0 would divide by zero below; such a voice has no end in sight.
    if (v.loop || !(v.rate > 0)) return std::numeric_limits<double>::infinity();
    return v.anchorClock + (static_cast<double>(v.clip->length()) - v.anchorPos) / static_cast<double>(v.rate);
}

float AudioMixer::heardPitch(const Voice& v) const {
    // The device plays in real time, so a game-time voice needs the time scale in its pitch: rate
    // 1.5 at scale 0.5 is heard at 0.75. The variation is applied only here, which keeps it out of
    // positions and ends.
    return (v.ignorePause ? v.rate : v.rate * world_.time().timeScale) * v.varyPitch;
}

// ---- the device and the log ----

float AudioMixer::glidedVolume(const Voice& v) const {
    if (!(v.glideSeconds > 0)) return v.glideTo;
    // Measured on the unscaled clock, so a glide goes on while the game is paused. From 0 to 0.8
    // over 2 seconds, the volume after 0.5 seconds is 0.2.
    const double done = (world_.time().unscaledTime - v.glideStart) / static_cast<double>(v.glideSeconds);
    if (done >= 1) return v.glideTo;
    return v.glideFrom + (v.glideTo - v.glideFrom) * static_cast<float>(std::max(done, 0.0));
}

float AudioMixer::beforeLimiter(const AudioSource& source, const Voice& v) const {
    const float volume = v.oneShot ? source.volume() : glidedVolume(v);
    return std::clamp(volume * v.volumeScale, 0.0f, 1.0f) * v.placeGain * v.varyVolume;
}

// The player's volumes come after the limiter, so they scale what is heard exactly.
float AudioMixer::deviceVolume(const AudioSource& source, const Voice& v) const {
    // bus_ is the limiter's gain; musicBus_ and effectsBus_ are the player's volumes.
    return beforeLimiter(source, v) * bus_ * (source.musicBus() ? musicBus_ : effectsBus_) * master_;
}

// Levels add as power: two voices at 0.9 give sqrt(0.81 + 0.81), about 1.27, so the gain becomes
// 0.9 / 1.27, about 0.71. Voices without a source, a recipe or any advance are left out. The
// current gain plays no part in the sum, so the result does not feed back on itself.
float AudioMixer::limiterTarget(const Voice* extra) const {
    double power = 0;
    auto add = [&](const Voice& v) {
        const AudioSource* s = v.source.get();
        const SoundRecipe* r = v.clip->recipe();
        if (!s || !r || !(v.rate > 0) || s->isPaused()) return;
        const double level = static_cast<double>(beforeLimiter(*s, v)) * r->peak;
        power += level * level;
    };
    for (const auto& v : voices_)
        if (!ended(v)) add(v);
    if (extra) add(*extra);
    const double level = std::sqrt(power);
    return level > kLimitCeiling ? static_cast<float>(kLimitCeiling / level) : 1.0f;
}

void AudioMixer::limit(const Voice* extra) {
    const float target = limiterTarget(extra);
    // Falls to the target at once but rises by at most kLimitRelease a call: from 0.7 with a
    // target of 1 it goes to 0.75.
    const float gain = target < bus_ ? target : std::min(target, bus_ + kLimitRelease);
    if (gain == bus_) return;
    bus_ = gain;
    for (auto& v : voices_) tell(v);
}

// Pausing comes first and resuming last, so a voice comes back with its new pitch, volume and loop
// already set. A pitch of 0 is never sent: it becomes a pause, and toldPitch keeps the last usable
// value. When the source is gone the volume stays as last told.
void AudioMixer::tell(Voice& v) {
    const AudioSource* s = v.source.get();
    const float volume = s ? deviceVolume(*s, v) : v.toldVolume;
    const float pitch = heardPitch(v);
    const bool paused = !(pitch > 0);
    if (paused && !v.toldPaused) {
        device_->pause(v.id);
        v.toldPaused = true;
    }
    if (!paused && pitch != v.toldPitch) {
        device_->setPitch(v.id, pitch);
        v.toldPitch = pitch;
    }
    if (volume != v.toldVolume) {
        device_->setVolume(v.id, volume);
        v.toldVolume = volume;
    }
    if (v.loop != v.toldLoop) {
        device_->setLoop(v.id, v.loop);
        v.toldLoop = v.loop;
    }
    if (!paused && v.toldPaused) {
        device_->resume(v.id);
        v.toldPaused = false;
    }
}

void AudioMixer::say(std::string text) { world_.event(std::move(text), std::string(kSoundEvents)); }

void AudioMixer::finish(Voice& v) {
    // A voice whose source is gone is said to stop even if its clip had run out. The stored name
    // is used because the object may no longer exist.
    if (v.source && ended(v)) say(v.clip->name() + " ends on " + v.sourceName);
    else say(v.sourceName + " stops " + v.clip->name());
    device_->stop(v.id);
}

void AudioMixer::catchUp() {
    const float scale = world_.time().timeScale;
    if (scale != lastTimeScale_) {
        // Decides only whether the change is narrated. Every voice is told below either way, since
        // a step from 1 to 0.5 alters the heard pitch without any pause.
        const bool heldByGame = std::any_of(voices_.begin(), voices_.end(), [](const Voice& v) {
            return !v.ignorePause && v.rate > 0;
        });
        if (heldByGame && lastTimeScale_ > 0 && !(scale > 0)) say("sounds pause with the game");
        if (heldByGame && !(lastTimeScale_ > 0) && scale > 0) say("sounds resume with the game");
        lastTimeScale_ = scale;
        for (auto& v : voices_) tell(v);
    }
    // Ended voices go in start order; the narration may reach code that reads the mixer,
    // so each is taken out before it is told about.
    for (std::size_t i = 0; i < voices_.size();) {
        if (voices_[i].source && !ended(voices_[i])) {
            ++i;
            continue;
        }
        Voice done = std::move(voices_[i]);
        // The index stays put, because the next voice has moved into this slot.
        voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(i));
        finish(done);
    }
}

void AudioMixer::lateUpdate() {
    catchUp();
    // The only step that lets the gain rise again; start can only lower it.
    limit(nullptr);
    if (!pending_.empty()) {
        device_->prepare(pending_.front());
        pending_.erase(pending_.begin());
    }
    // Glides move between frames; a voice whose volume stands still tells the device nothing.
    for (auto& v : voices_)
        if (v.glideSeconds > 0) tell(v);
}

// ---- what sources ask for ----

void AudioMixer::start(AudioSource& source, std::shared_ptr<const AudioClip> clip, bool oneShot, float volumeScale,
                       const Vec3* where) {
    catchUp();
    // A source has at most one main voice, so a new one ends the old; its one-shots play on.
    if (!oneShot) stopVoices(source, true);
    Voice v;
    v.id = nextId_++;
    v.source = &source;
    v.owner = &source;
    v.sourceName = source.gameObject().name();
    v.clip = std::move(clip);
    v.oneShot = oneShot;
    v.volumeScale = std::isnan(volumeScale) ? 1.0f : std::clamp(volumeScale, 0.0f, 1.0f);
    v.loop = !oneShot && source.loop();
    v.ignorePause = source.ignorePause();
    // A paused source still gets a voice, held at its beginning until afterChange gives it a rate.
    v.rate = source.isPaused() ? 0 : source.pitch();
    v.anchorClock = clockOf(v);
    v.anchorPos = 0;
    v.glideTo = source.volume();
    if (!oneShot && source.fade() > 0) {
        v.glideFrom = 0;
        v.glideStart = world_.time().unscaledTime;
        v.glideSeconds = source.fade();
    }
    if (where) {
        // Worked out once: a listener that moves later does not change how this voice is placed.
        const Placement p = placementOf(*where);
        v.pan = p.pan;
        v.placeGain = p.gain;
    }
    if (const SoundRecipe* r = v.clip->recipe(); r && oneShot) {
        const Synthesizer::Variation vary = Synthesizer::vary(*r, v.id);
        v.varyPitch = vary.pitch;
        v.varyVolume = vary.volume;
    }
    // A loud arrival turns everything down before it is heard, itself included.
    if (const float target = limiterTarget(&v); target < bus_) {
        bus_ = target;
        for (auto& other : voices_) tell(other);
    }

    VoiceStart s;
    s.id = v.id;
    s.clip = v.clip;
    s.volume = deviceVolume(source, v);
    const float heard = heardPitch(v);
    s.paused = !(heard > 0);
    // The device needs a pitch above 0 even for a silent start: the source's rate when the time
    // scale holds the voice, or 1 when the source itself is paused.
    s.pitch = heard > 0 ? heard : (v.rate > 0 ? v.rate : 1.0f);
    s.loop = v.loop;
    s.pan = v.pan;
    // Records what the device is about to hear, so the next tell sends only real differences.
    v.toldVolume = s.volume;
    v.toldPitch = s.pitch;
    v.toldPaused = s.paused;
    v.toldLoop = s.loop;

    say(v.sourceName + " plays " + v.clip->name() + (oneShot ? " once" : "") + " (volume " +
        detail::soundNumber(std::clamp(source.volume() * v.volumeScale, 0.0f, 1.0f)) + ", pitch " + detail::soundNumber(source.pitch()) + (v.loop ? ", looping)" : ")"));
    voices_.push_back(std::move(v));
    device_->start(s);
}

void AudioMixer::stopVoices(const AudioSource& source, bool mainOnly) {
    for (std::size_t i = 0; i < voices_.size();) {
        Voice& v = voices_[i];
        // Compares addresses without following owner, so it does not depend on the Ref.
        if (v.owner != &source || (mainOnly && v.oneShot)) {
            ++i;
            continue;
        }
        Voice done = std::move(v);
        voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(i));
        finish(done);
    }
}

void AudioMixer::beforeChange(const AudioSource& source) {
    catchUp();
    for (auto& v : voices_)
        if (v.owner == &source) {
            // The position must be taken before the clock is overwritten, and while the old rate
            // still holds. Started at clock 10 with pitch 1 and changed at 12, the voice is
            // anchored at 2 seconds and goes on from there at the new pitch.
            v.anchorPos = positionOf(v);
            v.anchorClock = clockOf(v);
        }
}

void AudioMixer::afterChange(const AudioSource& source) {
    for (auto& v : voices_) {
        if (v.owner != &source) continue;
        const bool loop = !v.oneShot && source.loop();
        // A loop switched off finishes the pass it is in.
        if (v.loop && !loop) v.anchorPos = std::fmod(v.anchorPos, static_cast<double>(v.clip->length()));
        v.loop = loop;
        v.ignorePause = source.ignorePause();
        // Read again after ignorePause is set, because the voice may now follow the other clock;
        // its place in the clip carries over.
        v.anchorClock = clockOf(v);
        v.rate = source.isPaused() ? 0 : source.pitch();
        if (!v.oneShot && source.volume() != v.glideTo) {
            // A change in mid-glide sets off from the volume heard now, so glideFrom must be
            // worked out before the other glide fields are overwritten. With no fade, glideSeconds
            // becomes 0 and the new volume holds at once.
            v.glideFrom = source.fade() > 0 ? glidedVolume(v) : source.volume();
            v.glideTo = source.volume();
            v.glideStart = world_.time().unscaledTime;
            v.glideSeconds = source.fade();
        }
        tell(v);
    }
}

bool AudioMixer::sounding(const AudioSource& source) const {
    if (source.isPaused()) return false;
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.owner == &source && v.source && !ended(v); });
}

bool AudioMixer::hasVoices(const AudioSource& source) const {
    // Unlike sounding, this counts the voices of a paused source.
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.owner == &source && v.source && !ended(v); });
}

float AudioMixer::mainTime(const AudioSource& source) const {
    for (const auto& v : voices_)
        if (v.owner == &source && !v.oneShot && v.source && !ended(v)) {
            // The first match is enough, as start keeps one main voice per source; without one the
            // answer is 0.
            const double pos = positionOf(v);
            return static_cast<float>(v.loop ? std::fmod(pos, static_cast<double>(v.clip->length())) : pos);
        }
    return 0;
}

// ---- queries ----

std::vector<AudioMixer::PlayingVoice> AudioMixer::playing() const {
    std::vector<PlayingVoice> out;
    for (const auto& v : voices_) {
        const AudioSource* s = v.source.get();
        // A voice past its end stays in the list until the next catchUp, so queries have to skip
        // it themselves.
        if (!s || ended(v)) continue;
        PlayingVoice p;
        p.id = v.id;
        p.clip = v.clip->name();
        p.source = v.sourceName;
        p.owner = s;
        p.oneShot = v.oneShot;
        p.loop = v.loop;
        p.paused = s->isPaused();
        const double pos = positionOf(v);
        p.position = static_cast<float>(v.loop ? std::fmod(pos, static_cast<double>(v.clip->length())) : pos);
        // The volume the source asks for, not the point a glide has reached.
        p.volume = std::clamp(s->volume() * v.volumeScale, 0.0f, 1.0f);
        p.pitch = s->pitch();
        p.endsAt = endsAt(v);
        out.push_back(std::move(p));
    }
    return out;
}

std::size_t AudioMixer::voiceCount() const {
    return static_cast<std::size_t>(
        std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source && !ended(v); }));
}

bool AudioMixer::isPlaying(std::string_view clipName) const {
    return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) {
        // Only the source's own pause is looked at; a voice held by a time scale of 0 still
        // counts.
        return v.clip->name() == clipName && v.source && !v.source->isPaused() && !ended(v);
    });
}

}  // namespace engine
