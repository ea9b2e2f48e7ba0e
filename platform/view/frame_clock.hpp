#pragma once
// The time between drawings, for the debug overlay, and the frame rate the player may
// show, smoothed over about ten frames. Each window tells it when it draws, by its own
// clock in milliseconds.
namespace platform {

class FrameClock {
public:
    void drawn(double nowMs) {
        if (last_ > 0) frameMs_ = static_cast<float>(nowMs - last_);
        last_ = nowMs;
        smoothed_ += (frameMs_ / 1000.0f - smoothed_) * 0.1f;
    }
    // The last interval between drawings; 0 before the second one.
    float frameMs() const { return frameMs_; }
    // Frames a second over the last ten or so; 0 before the second drawing.
    float fps() const { return smoothed_ > 0 ? 1.0f / smoothed_ : 0; }

private:
    double last_ = 0;
    float frameMs_ = 0;
    float smoothed_ = 0;  // seconds
};

}  // namespace platform
