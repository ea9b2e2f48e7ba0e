#pragma once
// Development log. Lines go to every sink the logging thread attached; with no sink
// attached they go to standard error at warning level and above. Tests attach a LogCapture.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

const char* levelName(LogLevel level);

namespace log {
void write(LogLevel level, std::string_view message);
inline void debug(std::string_view m) { write(LogLevel::Debug, m); }
inline void info(std::string_view m) { write(LogLevel::Info, m); }
inline void warning(std::string_view m) { write(LogLevel::Warning, m); }
inline void error(std::string_view m) { write(LogLevel::Error, m); }

// Lowest level written to standard error while no sink is attached.
void setStderrLevel(LogLevel level);
}  // namespace log

using LogSink = std::function<void(LogLevel, std::string_view)>;

// Attaches a sink for its lifetime, to hear what this thread logs. Sinks nest; the newest
// is detached first. Make and drop it on the same thread.
class LogSinkScope {
public:
    explicit LogSinkScope(LogSink sink);
    ~LogSinkScope();
    LogSinkScope(const LogSinkScope&) = delete;
    LogSinkScope& operator=(const LogSinkScope&) = delete;

private:
    std::size_t id_;
};

struct LogLine {
    LogLevel level;
    std::string text;
};

// Collects every line written while it lives.
class LogCapture {
public:
    LogCapture();
    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(std::string_view fragment) const;
    std::size_t count(std::string_view fragment) const;
    std::size_t count(LogLevel level) const;
    void clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
    LogSinkScope scope_;
};

}  // namespace engine
