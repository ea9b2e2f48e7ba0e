// The event log's typed channel: listeners by type, and what they may do while told.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/event_log.hpp"

namespace eventlogtest {

struct Hit {
    int amount = 0;
};
// Carries no data: the type alone says what happened and picks the listeners.
struct Fell {};

TEST(EventLogListeners, HearOnlyTheirTypeInTheOrderTheyCame) {
    engine::EventLog log;
    std::vector<std::string> heard;
    log.listen<Hit>([&](const Hit& h) { heard.push_back("first " + std::to_string(h.amount)); });
    log.listen<Fell>([&](const Fell&) { heard.push_back("fell"); });
    log.listen<Hit>([&](const Hit& h) { heard.push_back("second " + std::to_string(h.amount)); });
    log.raise(1.0, Hit{3}, "hit for 3");
    log.emit(1.5, "hit for 4");  // a line alone tells no listener
    log.raise(2.0, Fell{}, "falls");
    EXPECT_EQ((std::vector<std::string>{"first 3", "second 3", "fell"}), heard);
    // The plain emit() adds a line to the log just as the two raises do.
    ASSERT_EQ(3u, log.events().size());
    EXPECT_EQ(3, log.events()[0].as<Hit>()->amount);
    // Asking an event for a type it does not hold gives null, not an error.
    EXPECT_EQ(nullptr, log.events()[0].as<Fell>());
}

TEST(EventLogListeners, MayRaiseListenAndUnlistenWhileBeingTold) {
    engine::EventLog log;
    std::vector<std::string> heard;
    // The ids are captured by reference, so the first listener can use second although it is
    // filled in later; it has its value before the first raise.
    engine::EventLog::ListenerId second = 0;
    engine::EventLog::ListenerId self = 0;
    self = log.listen<Hit>([&](const Hit& h) {
        heard.push_back("once " + std::to_string(h.amount));
        log.unlisten(self);    // itself, while it runs
        log.unlisten(second);  // one later in line: skipped from this event on
        // Added only once, since this listener has already taken itself off and does not hear the
        // second Hit.
        log.listen<Hit>([&](const Hit& l) { heard.push_back("late " + std::to_string(l.amount)); });
        if (h.amount == 1) log.raise(0, Fell{}, "falls");  // told at once, inside this event
    });
    second = log.listen<Hit>([&](const Hit&) { heard.push_back("never"); });
    log.listen<Fell>([&](const Fell&) { heard.push_back("fell"); });
    log.raise(0, Hit{1}, "a");
    log.raise(0, Hit{2}, "b");
    EXPECT_EQ((std::vector<std::string>{"once 1", "fell", "late 2"}), heard)
        << "a listener added while told waits for the next event";
    // The Fell listener and the late one remain; self and second are gone.
    EXPECT_EQ(2u, log.listenerCount());
    ASSERT_EQ(3u, log.events().size());
    // The order is "a", "falls", "b": the outer line is logged before its listeners run.
    EXPECT_EQ("falls", log.events()[1].text) << "what a listener raises follows the line it heard";
}

TEST(EventLogListeners, ASubscriptionListensUntilItGoesAndCanBeHandedOn) {
    engine::EventLog log;
    int heard = 0;
    engine::Subscription kept;
    {
        engine::Subscription s = engine::Subscription::listen<Hit>(log, [&](const Hit&) { ++heard; });
        log.raise(0, Hit{}, "a");
        // s is destroyed at the brace that follows, and after the move that must not end the
        // listening.
        kept = std::move(s);
    }
    log.raise(0, Hit{}, "b");
    EXPECT_EQ(2, heard) << "moved, not ended";
    EXPECT_TRUE(kept.active());
    // Ends the listening early, so the next raise goes unheard and the log has no listeners left.
    kept.reset();
    log.raise(0, Hit{}, "c");
    EXPECT_EQ(2, heard);
    EXPECT_EQ(0u, log.listenerCount());
}

}  // namespace eventlogtest
