/*
 * Filters and formats the SDK layer's messages before they reach the engine log. The three log
 * methods test the shared switch and level first and build the text through Line only for a
 * message that passes, so a suppressed one costs no formatting here.
 */
#include "platform_services/QXLog.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"

namespace QXGame {

std::string QXLog::Line(std::string_view tag, std::string_view message) {
    // Without a host there is no local time; the text stays empty and the line begins with " - ".
    std::string when;
    if (Platform::Host* host = Platform::Host::Current()) {
        const Platform::CivilDateTime t = host->LocalNow();
        when = fmt::format("{:04}/{:02}/{:02} {:02}:{:02}:{:02}", t.year, t.month, t.day, t.hour, t.minute, t.second);
    }
    return fmt::format("{0} - {1}/{2}: {3}", when, "[QX]", tag, message);
}

void QXLog::Initialize(bool enable, WQLogLevel level) {
    _logLevel = level;
    _enabled = enable;
}

void QXLog::Log(std::string_view tag, std::string_view message) {
    if (_enabled && static_cast<std::int32_t>(_logLevel) > 1) Platform::EngineLog::Info(Line(tag, message));
}

void QXLog::LogW(std::string_view tag, std::string_view message) {
    if (_enabled && static_cast<std::int32_t>(_logLevel) > 0) Platform::EngineLog::Warning(Line(tag, message));
}

void QXLog::LogE(std::string_view tag, std::string_view message) {
    if (_enabled) Platform::EngineLog::Error(Line(tag, message));
}

std::string RedactId(std::string_view id) {
    if (id.empty()) return "<empty>";
    // "abcdef" becomes "abcd...(6)". The min keeps the cut within a shorter id, so "abc" becomes
    // "abc...(3)".
    return std::string(id.substr(0, std::min<std::size_t>(4, id.size()))) + "...(" + std::to_string(id.size()) + ")";
}

}  // namespace QXGame
