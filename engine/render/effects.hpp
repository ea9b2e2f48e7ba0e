#pragma once
// Visual effects (dash trails, dust, healing sparkles). The component keeps only the
// playback state; what an effect looks like is the renderer's business, read from
// isPlaying(), elapsed() and playCount().
//
// Playback follows game time, so a slowed or paused game slows or pauses its effects.
// An effect shows nothing while its object is switched off: switching off stops it, and
// play() on a switched-off effect is ignored. With playOnEnable set, it plays from the
// start each time it is switched on, which is what a pooled effect needs on reuse.
#include <cstdint>

#include "engine/scene/object.hpp"
#include "engine/scene/reflection.hpp"

namespace engine {

class VisualEffect : public Component {
public:
    // Starts from the beginning when stopped; an effect already playing carries on.
    void play();
    void stop();
    // Stops, then plays again from the beginning.
    void restart();
    bool isPlaying() const;
    // Game time since the current play began; 0 while stopped.
    float elapsed() const;
    // How many times the effect has started, for the renderer to notice a restart.
    std::uint64_t playCount() const { return playCount_; }

    // Seconds of game time one play lasts; 0 plays until stopped.
    float duration() const { return duration_; }
    void setDuration(float seconds) { duration_ = seconds < 0 ? 0 : seconds; }
    // A looping effect plays until stopped whatever its duration; elapsed() keeps growing.
    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }
    bool playOnEnable() const { return playOnEnable_; }
    void setPlayOnEnable(bool play) { playOnEnable_ = play; }

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;

private:
    GF_REFLECTED;
    bool ended() const;

    float duration_ = 0;
    bool loop_ = false;
    bool playOnEnable_ = false;

    bool playing_ = false;
    double startTime_ = 0;
    std::uint64_t playCount_ = 0;
};

}  // namespace engine
