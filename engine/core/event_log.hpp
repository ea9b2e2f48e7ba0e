#pragma once
// What a player would notice, as readable lines: the headless game's narration and what
// end-to-end tests read. Separate from the development log, which may say anything.
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct GameEvent {
    double time;  // game time
    std::string text;
};

class EventLog {
public:
    void emit(double time, std::string text) {
        GameEvent e{time, std::move(text)};
        if (sink_) sink_(e);
        if (keep_) events_.push_back(std::move(e));
    }
    // Called for every event as it happens (the command line prints them).
    void setSink(std::function<void(const GameEvent&)> sink) { sink_ = std::move(sink); }
    // Keep events in memory for reading back (tests).
    void setKeep(bool keep) { keep_ = keep; }
    const std::vector<GameEvent>& events() const { return events_; }
    bool contains(const std::string& fragment) const {
        for (auto& e : events_)
            if (e.text.find(fragment) != std::string::npos) return true;
        return false;
    }
    void clear() { events_.clear(); }

private:
    std::function<void(const GameEvent&)> sink_;
    bool keep_ = true;
    std::vector<GameEvent> events_;
};

}  // namespace engine
