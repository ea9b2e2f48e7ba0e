// The scene's resolution in a browser page against the time between drawings: where it
// starts on each screen, when it gives up a step, when it takes one back, and that a
// phone on the edge between two steps settles instead of swinging.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/view/resolution_governor.hpp"

namespace resolutiongovernortest {

using platform::ResolutionGovernor;

constexpr double kVsync = 1000.0 / 60;

// Drawings for `seconds`, each as long as `interval` says for the ratio in force; the
// ratio after each whole second.
std::vector<double> play(ResolutionGovernor& g, double seconds, const std::function<double(double)>& interval) {
    std::vector<double> ratios;
    double spent = 0, nextSecond = 1000;
    while (spent < seconds * 1000) {
        const double ms = interval(g.ratio());
        g.drawn(ms);
        spent += ms;
        if (spent >= nextSecond) {
            ratios.push_back(g.ratio());
            nextSecond += 1000;
        }
    }
    return ratios;
}

double steady(double) { return kVsync; }
double halfRate(double) { return 2 * kVsync; }

TEST(ResolutionGovernor, StartsAtTheScreensRatioButAtMostTwo) {
    const struct {
        double device, start;
    } cases[] = {{1, 1}, {1.5, 1.5}, {2, 2}, {2.625, 2}, {3, 2}, {4, 2}, {0, 1}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(c.start, ResolutionGovernor(c.device).ratio()) << c.device;
}

TEST(ResolutionGovernor, HoldsWhileTheDrawingsKeepTime) {
    ResolutionGovernor g(3);
    for (double r : play(g, 30, steady)) EXPECT_DOUBLE_EQ(2, r);
}

TEST(ResolutionGovernor, DropsAStepForEachSecondBehindDownToTheLowest) {
    ResolutionGovernor g(3);
    // Each step down is faster, none fast enough.
    std::vector<double> visited{g.ratio()};
    const auto ratios = play(g, 7, [&](double r) {
        if (r != visited.back()) visited.push_back(r);
        return 25 * r + 10;
    });
    EXPECT_EQ((std::vector<double>{2, 1.5, 1.25, 1.0, 0.75}), visited) << "one step at a time, to the lowest";
    EXPECT_GT(ratios[2], 0.75) << "a second or so for each";
    EXPECT_DOUBLE_EQ(0.75, ratios.back());
}

TEST(ResolutionGovernor, ALoneHitchOrAStallIsNotFallingBehind) {
    const struct {
        const char* what;
        double every;   // ms between the odd drawings
        double length;  // of each odd drawing
    } cases[] = {
        {"a save's hitch of 120 ms each second", 1000, 120},
        {"a hidden page's gap of 5 s", 3000, 5000},
        {"a few late drawings a second", 200, 30},
    };
    for (const auto& c : cases) {
        ResolutionGovernor g(2);
        double clock = 0, lastOdd = 0;
        const auto ratios = play(g, 20, [&](double) {
            clock += kVsync;
            if (clock - lastOdd >= c.every) {
                lastOdd = clock;
                clock += c.length;
                return c.length;
            }
            return kVsync;
        });
        for (double r : ratios) EXPECT_DOUBLE_EQ(2, r) << c.what;
    }
}

// Where the drawing costs the same at any resolution, a step down only blurs the scene.
TEST(ResolutionGovernor, TakesBackAStepDownThatDoesNotMakeTheDrawingsFaster) {
    ResolutionGovernor g(3);
    const auto ratios = play(g, 20, halfRate);
    EXPECT_DOUBLE_EQ(1.5, ratios[0]) << "it tries one step";
    for (std::size_t i = 1; i < ratios.size(); ++i) EXPECT_DOUBLE_EQ(2, ratios[i]) << "second " << i + 1;
}

TEST(ResolutionGovernor, StepsBackUpAfterCleanSeconds) {
    ResolutionGovernor g(2);
    play(g, 2, [](double r) { return r > 1.75 ? 2 * kVsync : kVsync; });
    EXPECT_DOUBLE_EQ(1.5, g.ratio());
    const auto ratios = play(g, 10, steady);
    EXPECT_DOUBLE_EQ(1.5, ratios[1]) << "not at once";
    EXPECT_DOUBLE_EQ(2, ratios.back());
}

// Full resolution takes twice the budget, the step below keeps time: the first tries
// upward come soon, later ones ever further apart.
TEST(ResolutionGovernor, APhoneOnTheEdgeSettles) {
    ResolutionGovernor g(2);
    const auto ratios = play(g, 300, [](double r) { return r > 1.75 ? 2 * kVsync : kVsync; });
    int drops = 0;
    for (std::size_t i = 1; i < ratios.size(); ++i) drops += ratios[i] < ratios[i - 1];
    EXPECT_GE(drops, 2) << "it does try again";
    EXPECT_LE(drops, 9);
    int atTop = 0;
    for (std::size_t i = ratios.size() - 100; i < ratios.size(); ++i) atTop += ratios[i] > 1.75;
    EXPECT_LE(atTop, 5) << "of the last 100 seconds, at the step that falls behind";
}

TEST(ResolutionGovernor, ANewScreenStartsAfreshAndAPinnedRatioHolds) {
    ResolutionGovernor g(3);
    play(g, 3, [](double r) { return r > 1.75 ? 2 * kVsync : kVsync; });
    EXPECT_LT(g.ratio(), 2);
    g.setDeviceRatio(1);
    EXPECT_DOUBLE_EQ(1, g.ratio());
    g.pin(3);
    play(g, 3, halfRate);
    EXPECT_DOUBLE_EQ(3, g.ratio());
    g.pin(0);
    EXPECT_LE(g.ratio(), 1);
}

}  // namespace resolutiongovernortest
