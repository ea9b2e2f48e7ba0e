#pragma once
// What a player would notice, as readable lines: the headless game's narration and what
// end-to-end tests read. Separate from the development log, which may say anything.
//
// Every event belongs to a category. The plain narration is "game"; a module whose lines
// would drown it (the sound mixer says "sound" for every voice it starts and ends) uses a
// category of its own, declared once so that a command line can refuse a misspelt name.
// The log keeps and passes on every event whatever its category; choosing which to show
// is the reader's business.
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr std::string_view kNarration = "game";

struct GameEvent {
    double time;  // game time
    std::string text;
    std::string category = std::string(kNarration);
};

// The categories events can carry. Modules declare theirs from a static initialiser
// (`const bool declared = EventCategories::declare("sound");`), before main runs; only
// read afterwards.
class EventCategories {
public:
    static bool declare(std::string_view name) {
        auto& list = names();
        if (std::find(list.begin(), list.end(), name) == list.end()) list.emplace_back(name);
        return true;
    }
    static bool known(std::string_view name) {
        const auto& list = names();
        return std::find(list.begin(), list.end(), name) != list.end();
    }
    static const std::vector<std::string>& all() { return names(); }

    // "game,sound" -> {"game", "sound"}. Throws std::invalid_argument, with a message fit
    // for a person, on an empty list, an empty name or a category nobody declared.
    static std::vector<std::string> parseList(std::string_view text) {
        std::vector<std::string> out;
        std::size_t start = 0;
        while (true) {
            const std::size_t comma = text.find(',', start);
            const std::string name(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
            if (name.empty()) throw std::invalid_argument("empty category name in '" + std::string(text) + "'");
            if (!known(name)) {
                std::string choices;
                for (const auto& n : all()) choices += (choices.empty() ? "" : ", ") + n;
                throw std::invalid_argument("unknown category '" + name + "' (categories: " + choices + ")");
            }
            if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
            if (comma == std::string_view::npos) return out;
            start = comma + 1;
        }
    }

private:
    static std::vector<std::string>& names() {
        static std::vector<std::string> list{std::string(kNarration)};
        return list;
    }
};

class EventLog {
public:
    void emit(double time, std::string text, std::string category = std::string(kNarration)) {
        GameEvent e{time, std::move(text), std::move(category)};
        if (sink_) sink_(e);
        if (keep_) events_.push_back(std::move(e));
    }
    // Called for every event as it happens (the command line prints them).
    void setSink(std::function<void(const GameEvent&)> sink) { sink_ = std::move(sink); }
    // Keep events in memory for reading back (tests).
    void setKeep(bool keep) { keep_ = keep; }
    // Every kept event, of every category, in the order they happened.
    const std::vector<GameEvent>& events() const { return events_; }
    std::vector<GameEvent> events(std::string_view category) const {
        std::vector<GameEvent> out;
        for (auto& e : events_)
            if (e.category == category) out.push_back(e);
        return out;
    }
    // Whether any kept event (of any category) contains `fragment`.
    bool contains(const std::string& fragment) const {
        for (auto& e : events_)
            if (e.text.find(fragment) != std::string::npos) return true;
        return false;
    }
    bool contains(const std::string& fragment, std::string_view category) const {
        for (auto& e : events_)
            if (e.category == category && e.text.find(fragment) != std::string::npos) return true;
        return false;
    }
    void clear() { events_.clear(); }

private:
    std::function<void(const GameEvent&)> sink_;
    bool keep_ = true;
    std::vector<GameEvent> events_;
};

}  // namespace engine
