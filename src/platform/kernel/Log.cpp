/*
 * Sends each log line to stderr, if echo allows it, and then to every subscribed sink. All of it
 * works on one process-wide state, so subscriptions and echo settings are shared by every caller.
 * ScopedLogCapture is a sink tied to an object's lifetime, and LogUncaughtException turns the
 * exception in flight into an error line on the same path.
 */
#include "platform/kernel/Log.h"

#include <cstdio>
#include <exception>
#include <string>
#include <utility>

namespace QXGame::Platform {
namespace {
struct LogState {
    std::vector<std::pair<int, EngineLog::Sink>> sinks;
    int nextToken = 1;
    bool echo = true;
    LogLevel echoLevel = LogLevel::Warning;
};
// Built on first use, so code that logs during static initialisation finds it ready.
LogState& State() {
    static LogState state;
    return state;
}
}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void EngineLog::Write(LogLevel level, std::string_view text) {
    auto& s = State();
    // The level filter applies to the echo alone; sinks receive lines of every level.
    if (s.echo && level >= s.echoLevel) {
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()), text.data());
    }
    // A sink may unsubscribe itself while we walk; walk a copy.
    auto sinks = s.sinks;
    for (auto& [token, sink] : sinks) {
        if (sink) sink(level, text);
    }
}

int EngineLog::Subscribe(Sink sink) {
    auto& s = State();
    int token = s.nextToken++;
    s.sinks.emplace_back(token, std::move(sink));
    return token;
}

void EngineLog::Unsubscribe(int token) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [token](const auto& entry) { return entry.first == token; });
}

void EngineLog::SetEchoLevel(LogLevel level) { State().echoLevel = level; }
void EngineLog::SetEcho(bool on) { State().echo = on; }

void LogUncaughtException(std::string_view where) {
    std::string what = "unknown exception";
    try {
        // Rethrowing is how the current exception's type is recovered here. With no exception
        // being handled, this statement ends the program through std::terminate.
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    // A std::runtime_error("boom") with where "pause listener" gives "Uncaught exception in pause
    // listener: boom".
    std::string line(kUncaughtExceptionPrefix);
    line.append(where).append(": ").append(what);
    EngineLog::Error(line);
}

// The sink holds this, so the object must stay at one address. _token is initialised before _lines
// exists, which works because Subscribe stores the sink without writing a line.
ScopedLogCapture::ScopedLogCapture()
    : _token(EngineLog::Subscribe([this](LogLevel level, std::string_view text) {
          _lines.push_back({level, std::string(text)});
      })) {}

ScopedLogCapture::~ScopedLogCapture() { EngineLog::Unsubscribe(_token); }

bool ScopedLogCapture::Contains(std::string_view fragment) const {
    // An empty fragment matches any line, so it only asks whether something was captured.
    for (const auto& line : _lines)
        if (line.text.find(fragment) != std::string::npos) return true;
    return false;
}

bool ScopedLogCapture::Contains(LogLevel level, std::string_view fragment) const {
    for (const auto& line : _lines)
        if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
    return false;
}

int ScopedLogCapture::Count(LogLevel level) const {
    int n = 0;
    for (const auto& line : _lines) n += line.level == level ? 1 : 0;
    return n;
}

}  // namespace QXGame::Platform
