#pragma once
// The engine's log: three levels, an optional echo to stderr and subscribers.
// Everything the game writes as a diagnostic ends up here.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace QXGame::Platform {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

const char* LogLevelName(LogLevel level);

class EngineLog {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Write(LogLevel level, std::string_view text);
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }

    // Returns a token for Unsubscribe. Sinks are called in subscription order.
    static int Subscribe(Sink sink);
    static void Unsubscribe(int token);

    // Lines at or above this level are echoed to stderr (default: Warning; tests may raise it).
    static void SetEchoLevel(LogLevel level);
    static void SetEcho(bool on);
};

// Writes "Uncaught exception in <where>: <what>" as an error for the exception being handled
// (call it from a catch block). The kernel uses it wherever it calls back into game code, so a
// throwing callback ends only itself and leaves one recognisable line.
void LogUncaughtException(std::string_view where);
constexpr std::string_view kUncaughtExceptionPrefix = "Uncaught exception in ";

// Records every line written while it lives; tests use it to check exact diagnostics.
class ScopedLogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    const std::vector<Line>& Lines() const { return _lines; }
    bool Contains(std::string_view fragment) const;
    bool Contains(LogLevel level, std::string_view fragment) const;
    int Count(LogLevel level) const;
    void Clear() { _lines.clear(); }

private:
    int _token;
    std::vector<Line> _lines;
};

}  // namespace QXGame::Platform
