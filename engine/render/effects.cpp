/*
 * Keeps playback as a flag and a start time, and derives progress from the world clock instead of
 * adding up frame times. play() sets both and raises playCount_, while stop() clears only the
 * flag. Switching the component off goes through stop().
 */
#include "engine/render/effects.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/world.hpp"

namespace engine {

void VisualEffect::play() {
    if (!isActiveAndEnabled()) return;
    if (isPlaying()) return;
    playing_ = true;
    startTime_ = world().time().time;
    ++playCount_;
}

void VisualEffect::stop() { playing_ = false; }

void VisualEffect::restart() {
    // Must come first, because play() returns early while the effect is playing.
    stop();
    play();
}

bool VisualEffect::ended() const {
    if (loop_ || duration_ <= 0) return false;
    // A play of 2 seconds begun at 10 has ended from 12 on.
    return world().time().time - startTime_ >= static_cast<double>(duration_);
}

// Checked against the clock as well as the flag, so the answer is right whatever the
// order of this frame's updates.
bool VisualEffect::isPlaying() const { return playing_ && !ended(); }

float VisualEffect::elapsed() const {
    return isPlaying() ? static_cast<float>(world().time().time - startTime_) : 0.0f;
}

void VisualEffect::onCreate() {
    if (duration_ < 0) {
        log::error("VisualEffect on " + gameObject().path() + ": duration " + std::to_string(duration_) +
                   " is negative; it plays until stopped");
        duration_ = 0;
    }
}

void VisualEffect::onEnable() {
    if (playOnEnable_) play();
}

void VisualEffect::onDisable() { stop(); }

void VisualEffect::onUpdate() {
    // isPlaying() is already false by now; clearing the flag keeps a later setLoop(true) or longer
    // duration from reviving the finished play.
    if (playing_ && ended()) playing_ = false;
}

}  // namespace engine

GF_REGISTER_COMPONENT(engine::VisualEffect, "VisualEffect") {
    t.field("duration", &engine::VisualEffect::duration_);
    t.field("loop", &engine::VisualEffect::loop_);
    t.field("playOnEnable", &engine::VisualEffect::playOnEnable_);
    t.op("play", &engine::VisualEffect::play);
    t.op("stop", &engine::VisualEffect::stop);
    t.op("restart", &engine::VisualEffect::restart);
}
