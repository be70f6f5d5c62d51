#pragma once
// The game's tagged logger. Each feature names itself with a tag and hands over its text as a
// function, so a line that is switched off costs no formatting. The launch procedure turns all
// three switches off; a released game writes none of these lines.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace QXGame {

class DebugTool {
public:
    enum class LogType : int32_t { Log = 0, Warning = 1, Error = 2 };

    using ContentFunc = std::function<std::string()>;

    // A tag that contains this anywhere is never written, whatever the switches say.
    static constexpr std::string_view LogIgnoreTag = "_Ignore";

    static inline bool EnableLog = true;
    static inline bool EnableWarning = true;
    static inline bool EnableError = true;

    // `color` is hexadecimal RGB without '#', empty for none. The written lines are never
    // coloured: the colour is only honoured by LogString. `context` is accepted and unused.
    static void Log(LogType type, std::string_view tag, const ContentFunc& content,
                    std::string_view color = {}, const void* context = nullptr);
    static void Log(std::string_view tag, const ContentFunc& content, std::string_view color = {},
                    const void* context = nullptr) {
        Log(LogType::Log, tag, content, color, context);
    }
    static void Warning(std::string_view tag, const ContentFunc& content, std::string_view color = {},
                        const void* context = nullptr) {
        Log(LogType::Warning, tag, content, color, context);
    }
    static void Error(std::string_view tag, const ContentFunc& content, std::string_view color = {},
                      const void* context = nullptr) {
        Log(LogType::Error, tag, content, color, context);
    }

    // "Tag_Log:content", or "Tag_Log:<color=#rrggbb>content</color>" with a colour.
    static std::string LogString(std::string_view tag, const ContentFunc& content, std::string_view color = {});
};

}  // namespace QXGame
