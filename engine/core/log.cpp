#include "engine/core/log.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace engine {

namespace {
struct Sinks {
    std::vector<std::pair<std::size_t, LogSink>> list;
    std::size_t nextId = 1;
};
// A sink hears the thread that attached it: worlds running at once on threads of their
// own each keep what they logged apart, in the order they logged it.
Sinks& sinks() {
    thread_local Sinks s;
    return s;
}
// Set once by the program before anything runs; read by every thread.
std::atomic<LogLevel> g_stderrLevel{LogLevel::Warning};
}  // namespace

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

namespace log {
void write(LogLevel level, std::string_view message) {
    auto& s = sinks();
    if (s.list.empty()) {
        if (level >= g_stderrLevel.load(std::memory_order_relaxed))
            std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(message.size()),
                         message.data());
        return;
    }
    // A sink may log in turn; iterate over a copy so that cannot invalidate the loop.
    auto list = s.list;
    for (auto& [id, sink] : list) sink(level, message);
}
void setStderrLevel(LogLevel level) { g_stderrLevel.store(level, std::memory_order_relaxed); }
}  // namespace log

LogSinkScope::LogSinkScope(LogSink sink) : id_(sinks().nextId++) {
    sinks().list.emplace_back(id_, std::move(sink));
}

LogSinkScope::~LogSinkScope() {
    auto& l = sinks().list;
    // Matching by id keeps removal correct in whatever order scopes end.
    l.erase(std::remove_if(l.begin(), l.end(), [&](auto& e) { return e.first == id_; }), l.end());
}

LogCapture::LogCapture()
    : scope_([this](LogLevel level, std::string_view text) {
          // lines_ is declared before scope_, so it outlives the sink that fills it.
          lines_.push_back({level, std::string(text)});
      }) {}

bool LogCapture::contains(std::string_view fragment) const { return count(fragment) > 0; }

std::size_t LogCapture::count(std::string_view fragment) const {
    return static_cast<std::size_t>(std::count_if(lines_.begin(), lines_.end(), [&](auto& l) {
        // Counts lines, not occurrences: "a" in "banana" adds one.
        return l.text.find(fragment) != std::string::npos;
    }));
}

std::size_t LogCapture::count(LogLevel level) const {
    return static_cast<std::size_t>(
        std::count_if(lines_.begin(), lines_.end(), [&](auto& l) { return l.level == level; }));
}

}  // namespace engine
