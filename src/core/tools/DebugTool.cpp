/*
 * Filters tagged log lines by tag and by the switch of their type, then builds the text and passes
 * it to the engine log.
 */
#include "core/tools/DebugTool.h"

#include "platform/kernel/Log.h"

namespace QXGame {

using Platform::EngineLog;

void DebugTool::Log(LogType type, std::string_view tag, const ContentFunc& content, std::string_view color,
                    const void* context) {
    (void)color;  // lines go out uncoloured
    (void)context;
    // Checked before anything is built, so an ignored tag never runs `content`. The switches below
    // guard LogString in the same way.
    if (tag.find(LogIgnoreTag) != std::string_view::npos) return;
    switch (type) {
        case LogType::Error:
            if (EnableError) EngineLog::Error(LogString(tag, content));
            return;
        case LogType::Warning:
            if (EnableWarning) EngineLog::Warning(LogString(tag, content));
            return;
        case LogType::Log:
            if (EnableLog) EngineLog::Info(LogString(tag, content));
            return;
    }
    // Any other type value writes nothing.
}

// An empty `content` function leaves just the prefix. Tag "Shop", text "ok" and colour "ff0000"
// give "Shop_Log:<color=#ff0000>ok</color>".
std::string DebugTool::LogString(std::string_view tag, const ContentFunc& content, std::string_view color) {
    std::string text(tag);
    if (color.empty()) {
        text += "_Log:";
        if (content) text += content();
        return text;
    }
    text += "_Log:<color=#";
    text += color;
    text += '>';
    if (content) text += content();
    text += "</color>";
    return text;
}

}  // namespace QXGame
