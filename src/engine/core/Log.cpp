/*
 * Sends log lines to stderr and to registered sinks. The Debug functions look up the logger in
 * force on each call, so installing another through Service redirects the next line; with none
 * installed, a shared fallback takes it. A LogCapture is one such sink, storing lines from its
 * construction to its destruction.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Service.h"

namespace engine {

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

// Ids count up from 1 and are not reused, so a stale id cannot remove a later sink.
int Logger::AddSink(Sink sink) {
    int id = nextId_++;
    sinks_.push_back({id, std::move(sink)});
    return id;
}

void Logger::RemoveSink(int id) {
    std::erase_if(sinks_, [id](const Entry& e) { return e.id == id; });
}

void Logger::Write(LogLevel level, std::string_view text) {
    // The echo settings filter stderr only: a Debug line under the default Info level still
    // reaches the sinks.
    if (echo_ && level >= echoLevel_) {
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()),
                     text.data());
    }
    // A sink may remove itself while we iterate: walk a copy of the ids.
    for (size_t i = 0; i < sinks_.size(); ++i) sinks_[i].sink(level, text);
}

void Logger::WriteOnce(std::string_view key, LogLevel level, std::string_view text) {
    for (const std::string& seen : onceKeys_)
        if (seen == key) return;
    // Stored before writing, so a sink that reports the same key again returns early instead of
    // recursing.
    onceKeys_.emplace_back(key);
    Write(level, text);
}

void Logger::Rearm(std::string_view key) {
    std::erase_if(onceKeys_, [key](const std::string& seen) { return seen == key; });
}

Logger& DefaultLogger() {
    static Logger logger;
    return logger;
}

Logger& CurrentLogger() {
    Logger* installed = Service<Logger>::Get();
    return installed ? *installed : DefaultLogger();
}

// Stays tied to the logger in force now, even if another is installed later; that logger must
// outlive the capture.
LogCapture::LogCapture() : logger_(&CurrentLogger()) {
    sinkId_ = logger_->AddSink([this](LogLevel level, std::string_view text) {
        // The view may not outlive this call, so the text is copied.
        lines_.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() {
    logger_->RemoveSink(sinkId_);
}

bool LogCapture::Contains(std::string_view fragment) const {
    return Count(fragment) > 0;
}

// Counts matching lines, not occurrences; an empty fragment matches every line.
int LogCapture::Count(std::string_view fragment) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) {
        return l.text.find(fragment) != std::string::npos;
    }));
}

}  // namespace engine

namespace Debug {
void Log(std::string_view text) {
    engine::CurrentLogger().Write(engine::LogLevel::Info, text);
}
void LogWarning(std::string_view text) {
    engine::CurrentLogger().Write(engine::LogLevel::Warning, text);
}
void LogError(std::string_view text) {
    engine::CurrentLogger().Write(engine::LogLevel::Error, text);
}
void LogWarningOnce(std::string_view key, std::string_view text) {
    engine::CurrentLogger().WriteOnce(key, engine::LogLevel::Warning, text);
}
void LogErrorOnce(std::string_view key, std::string_view text) {
    engine::CurrentLogger().WriteOnce(key, engine::LogLevel::Error, text);
}
void RearmOnce(std::string_view key) {
    engine::CurrentLogger().Rearm(key);
}
}  // namespace Debug
