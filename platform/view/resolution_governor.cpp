#include "platform/view/resolution_governor.hpp"

#include <algorithm>

namespace platform {

namespace {

// The steps below the top one; the lowest still reads as the game on a phone.
constexpr double kLowerSteps[] = {1.5, 1.25, 1.0, 0.75};
// Seconds a step up stays on trial: falling behind within them doubles the next wait.
constexpr int kTrialSeconds = 5;

}  // namespace

ResolutionGovernor::ResolutionGovernor(double deviceRatio, double budgetMs) : budgetMs_(budgetMs) {
    startAt(deviceRatio);
}

void ResolutionGovernor::startAt(double deviceRatio) {
    deviceRatio_ = deviceRatio > 0 ? deviceRatio : 1;
    const double top = std::min(deviceRatio_, kMostRatio);
    steps_.assign(1, top);
    for (double s : kLowerSteps)
        if (s < top - 0.01) steps_.push_back(s);
    step_ = 0;
    lowest_ = steps_.size() - 1;
    droppedAtMs_ = 0;
    spentMs_ = 0;
    drawings_ = late_ = 0;
    cleanSeconds_ = 0;
    wait_ = kFirstWait;
    sinceUp_ = -1;
}

void ResolutionGovernor::setDeviceRatio(double deviceRatio) {
    if (deviceRatio != deviceRatio_) startAt(deviceRatio);
}

void ResolutionGovernor::pin(double ratio) { pinned_ = std::max(0.0, ratio); }

double ResolutionGovernor::ratio() const { return pinned_ > 0 ? pinned_ : steps_[step_]; }

bool ResolutionGovernor::drawn(double intervalMs) {
    if (!(intervalMs > 0) || intervalMs > kGapMs) {
        // The second in progress says nothing about the drawing's cost any more.
        spentMs_ = 0;
        drawings_ = late_ = 0;
        return false;
    }
    ++drawings_;
    if (intervalMs > budgetMs_ * kLate) ++late_;
    spentMs_ += intervalMs;
    if (spentMs_ < 1000) return false;
    const double before = ratio();
    judgeSecond();
    spentMs_ = 0;
    drawings_ = late_ = 0;
    return ratio() != before;
}

void ResolutionGovernor::judgeSecond() {
    const double lateShare = static_cast<double>(late_) / drawings_;
    const double meanMs = spentMs_ / drawings_;
    if (droppedAtMs_ > 0) {
        const bool helped = meanMs < droppedAtMs_ * kHelped;
        droppedAtMs_ = 0;
        if (!helped) {
            --step_;
            lowest_ = step_;
            cleanSeconds_ = 0;
            return;
        }
    }
    if (sinceUp_ >= 0) ++sinceUp_;
    if (lateShare >= kBehind) {
        cleanSeconds_ = 0;
        if (step_ < lowest_) {
            ++step_;
            droppedAtMs_ = meanMs;
            // The step up just taken was one too many: wait longer before the next.
            if (sinceUp_ >= 0 && sinceUp_ <= kTrialSeconds) wait_ = std::min(wait_ * 2, kLongestWait);
        }
        sinceUp_ = -1;
        return;
    }
    if (sinceUp_ > kTrialSeconds) {
        sinceUp_ = -1;
        wait_ = kFirstWait;
    }
    cleanSeconds_ = lateShare <= kClean ? cleanSeconds_ + 1 : 0;
    if (cleanSeconds_ >= wait_ && step_ > 0) {
        --step_;
        cleanSeconds_ = 0;
        sinceUp_ = 0;
    }
}

}  // namespace platform
