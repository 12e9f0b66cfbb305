#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

const char* LogLevelName(LogLevel level);

// The debug log. Lines go to every sink and, at or above the echo level, to stderr.
class Logger {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    int AddSink(Sink sink);
    void RemoveSink(int id);
    void Write(LogLevel level, std::string_view text);

    void SetEchoLevel(LogLevel level) { echoLevel_ = level; }
    void SetEcho(bool on) { echo_ = on; }

    // Writes the line only the first time `key` is seen by this logger (a missing
    // service asked for every frame is reported once, not sixty times a second).
    void WriteOnce(std::string_view key, LogLevel level, std::string_view text);
    // Lets the next WriteOnce with `key` through again (the service came back).
    void Rearm(std::string_view key);

private:
    struct Entry {
        int id;
        Sink sink;
    };
    std::vector<Entry> sinks_;
    std::vector<std::string> onceKeys_;
    int nextId_ = 1;
    bool echo_ = true;
    LogLevel echoLevel_ = LogLevel::Info;
};

// The process-wide fallback used when no engine installed a logger.
Logger& DefaultLogger();
// The logger in force: the installed one, else the fallback.
Logger& CurrentLogger();

// Collects every line written while it lives; tests assert on the game's fixed messages.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return lines_; }
    bool Contains(std::string_view fragment) const;
    int Count(std::string_view fragment) const;
    void Clear() { lines_.clear(); }

private:
    Logger* logger_;
    int sinkId_;
    std::vector<Line> lines_;
};

}  // namespace engine

// The facade game code writes through.
namespace Debug {
void Log(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);
// Once per `key` in the logger in force (see Logger::WriteOnce).
void LogWarningOnce(std::string_view key, std::string_view text);
void LogErrorOnce(std::string_view key, std::string_view text);
void RearmOnce(std::string_view key);
}  // namespace Debug
