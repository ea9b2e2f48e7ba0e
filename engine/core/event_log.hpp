#pragma once
// What a player would notice, as readable lines: the headless game's narration and what
// end-to-end tests read. Separate from the development log, which may say anything.
//
// Every event belongs to a category. The plain narration is "game"; a module whose lines
// would drown it (the sound mixer says "sound" for every voice it starts and ends) uses a
// category of its own, declared once so that a command line can refuse a misspelt name.
// The log keeps and passes on every event whatever its category; choosing which to show
// is the reader's business.
//
// An event can also carry the typed record its line was written from (`raise`): readers
// such as the bot take its fields instead of parsing the text back, and listeners of that
// type hear it as it happens, so whoever raises it need not know who reacts.
#include <algorithm>
#include <any>
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

inline constexpr std::string_view kNarration = "game";

struct GameEvent {
    double time;  // game time
    std::string text;
    std::string category = std::string(kNarration);
    // The typed record the line was written from; empty for a line of text alone.
    std::any data = {};

    template <class T>
    const T* as() const {
        return std::any_cast<T>(&data);
    }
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
    using ListenerId = std::size_t;

    void emit(double time, std::string text, std::string category = std::string(kNarration)) {
        GameEvent e{time, std::move(text), std::move(category)};
        if (sink_) sink_(e);
        if (keep_) events_.push_back(std::move(e));
    }
    // Writes the line of a typed event, then tells the listeners of its type. They hear it
    // after the line, so whatever they narrate in turn follows it.
    template <class T>
    void raise(double time, T event, std::string text, std::string category = std::string(kNarration)) {
        GameEvent e{time, std::move(text), std::move(category), std::any(std::move(event))};
        if (sink_) sink_(e);
        if (keep_) events_.push_back(e);
        tell(std::type_index(typeid(T)), e.data);
    }
    // Tells the listeners of T without writing a line: what only another part of the game
    // needs to hear, such as a counter a screen shows.
    template <class T>
    void notify(const T& event) {
        const std::any data(event);
        tell(std::type_index(typeid(T)), data);
    }
    // Calls `heard` for every event of type T raised or notified from now on, until unlisten(id). A
    // listener may raise, listen and unlisten while it is being told.
    template <class T>
    ListenerId listen(std::function<void(const T&)> heard) {
        listeners_.push_back({nextListener_, std::type_index(typeid(T)),
                              std::make_shared<const std::function<void(const std::any&)>>(
                                  [heard = std::move(heard)](const std::any& a) { heard(*std::any_cast<T>(&a)); })});
        return nextListener_++;
    }
    void unlisten(ListenerId id) {
        for (auto& l : listeners_)
            if (l.id == id) l.heard.reset();
        if (telling_ == 0) prune();
    }
    std::size_t listenerCount() const {
        return static_cast<std::size_t>(
            std::count_if(listeners_.begin(), listeners_.end(), [](const Listener& l) { return bool(l.heard); }));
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
    struct Listener {
        ListenerId id;
        std::type_index type;
        std::shared_ptr<const std::function<void(const std::any&)>> heard;
    };
    void tell(std::type_index type, const std::any& data) {
        ++telling_;
        // By index, and only those listening when the event came: a listener added now
        // waits for the next one, and one removed now is skipped but stays in place.
        const std::size_t count = listeners_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (listeners_[i].type != type || !listeners_[i].heard) continue;
            const auto heard = listeners_[i].heard;  // the listener may unlisten itself while it runs
            (*heard)(data);
        }
        if (--telling_ == 0) prune();
    }
    void prune() {
        std::erase_if(listeners_, [](const Listener& l) { return !l.heard; });
    }

    std::vector<Listener> listeners_;
    ListenerId nextListener_ = 1;
    int telling_ = 0;
    std::function<void(const GameEvent&)> sink_;
    bool keep_ = true;
    std::vector<GameEvent> events_;
};

// Listens for as long as it lives: a component keeps one, so it stops hearing when it goes.
class Subscription {
public:
    Subscription() = default;
    template <class T>
    static Subscription listen(EventLog& log, std::function<void(const T&)> heard) {
        Subscription s;
        s.log_ = &log;
        s.id_ = log.listen<T>(std::move(heard));
        return s;
    }
    Subscription(Subscription&& o) noexcept : log_(std::exchange(o.log_, nullptr)), id_(o.id_) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            reset();
            log_ = std::exchange(o.log_, nullptr);
            id_ = o.id_;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }
    void reset() {
        if (log_) log_->unlisten(id_);
        log_ = nullptr;
    }
    bool active() const { return log_ != nullptr; }

private:
    EventLog* log_ = nullptr;
    EventLog::ListenerId id_ = 0;
};

}  // namespace engine
