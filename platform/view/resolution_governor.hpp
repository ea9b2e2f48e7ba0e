#pragma once
// How many drawing pixels the scene gets per CSS pixel of a browser page: it starts at
// the screen's own ratio but at most 2 (a third more pixels at x3 are seldom seen on a
// phone and cost half again the drawing), drops a step when the drawings fall behind
// their budget for about a second, and steps back up after a run of clean seconds.
// A step that falls behind again soon after it was taken waits twice as long before the
// next try, so a phone on the edge settles instead of going up and down. A step down that
// does not make the drawings faster (where the cost is not the scene's pixels, as on a
// software renderer) is taken back, and no lower one is tried.
//
// Only the scene follows it: the text and the screens stay at the screen's full ratio.
// Fed the time between drawings, by the window that draws.
#include <vector>

namespace platform {

class ResolutionGovernor {
public:
    // `deviceRatio`: the screen's device pixels per CSS pixel; `budgetMs`: the time one
    // drawing may take (the game's frame at its target rate).
    explicit ResolutionGovernor(double deviceRatio, double budgetMs = 1000.0 / 60);

    // A drawing `intervalMs` after the one before. True when the ratio changed.
    bool drawn(double intervalMs);
    // Drawing pixels per CSS pixel for the scene.
    double ratio() const;
    // The screen's ratio changed (another screen, the page zoomed): start again from it.
    void setDeviceRatio(double deviceRatio);
    void setBudget(double budgetMs) { budgetMs_ = budgetMs; }
    // Held at `ratio` (0: adapting again), for measuring one resolution against another.
    void pin(double ratio);

    // The most the scene starts at, whatever the screen.
    static constexpr double kMostRatio = 2.0;
    // A drawing later than this many budgets has missed it.
    static constexpr double kLate = 1.5;
    // A second in which this share of drawings or more came late drops a step.
    static constexpr double kBehind = 0.25;
    // A clean second has at most this share late.
    static constexpr double kClean = 0.02;
    // Clean seconds before the first try upward, and the most a failed try makes it.
    static constexpr int kFirstWait = 3;
    static constexpr int kLongestWait = 48;
    // A gap this long is a stall or a hidden page, not the drawing's cost: not counted.
    static constexpr double kGapMs = 250;
    // A step down must make the mean interval at least this much shorter to be kept.
    static constexpr double kHelped = 0.95;

private:
    void startAt(double deviceRatio);
    void judgeSecond();

    std::vector<double> steps_;  // best first
    std::size_t step_ = 0;
    double deviceRatio_ = 1;
    double budgetMs_;
    double pinned_ = 0;
    // The second being counted.
    double spentMs_ = 0;
    int drawings_ = 0, late_ = 0;
    int cleanSeconds_ = 0;
    int wait_ = kFirstWait;
    // Seconds since the last step up (-1: none on trial).
    int sinceUp_ = -1;
    // The mean interval of the second that dropped a step (0: no drop to judge).
    double droppedAtMs_ = 0;
    // The lowest step that may be taken.
    std::size_t lowest_ = 0;
};

}  // namespace platform
