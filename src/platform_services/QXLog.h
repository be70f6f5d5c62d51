#pragma once
// The SDK layer's log: "{local date time} - [QX]/{tag}: {message}" into the engine log.
// Errors always pass while the log is on; warnings from level WARNING up, info lines only at
// DEBUG. The running game never raises the level, so only errors are written.
#include <cstdint>
#include <string>
#include <string_view>

namespace QXGame {

enum class WQLogLevel : std::int32_t { ERROR = 0, WARNING = 1, DEBUG = 2 };

class QXLog {
public:
    static void Initialize(bool enable, WQLogLevel level);
    static void Log(std::string_view tag, std::string_view message);
    static void LogW(std::string_view tag, std::string_view message);
    static void LogE(std::string_view tag, std::string_view message);
    static bool IsLogsEnabled() { return _enabled; }
    static void EnableLogs() { _enabled = true; }
    static void DisableLogs() { _enabled = false; }
    static WQLogLevel LogLevel() { return _logLevel; }
    static void SetLogLevel(WQLogLevel level) { _logLevel = level; }
    static std::string Line(std::string_view tag, std::string_view message);
    // Back to the start values (a new run in the same process).
    static void Reset() {
        _logLevel = WQLogLevel::ERROR;
        _enabled = true;
    }

private:
    static inline WQLogLevel _logLevel = WQLogLevel::ERROR;
    static inline bool _enabled = true;
};

// Push tokens and analytics ids are the player's identity: logs show only their first four
// characters and their length.
std::string RedactId(std::string_view id);

}  // namespace QXGame
