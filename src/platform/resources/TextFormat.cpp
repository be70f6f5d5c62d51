/*
 * Fills numbered placeholders with ready-made strings, and parses bools, integers and floats from
 * text. Format() walks the text once from left to right, copying, unescaping or replacing; a fault
 * goes to ReportOnce() and the text stays usable. The parsers trim their input, require all that
 * remains to be consumed, and write the output only on success, so a default set by the caller
 * survives a failed parse.
 */
#include "platform/resources/TextFormat.h"

#include <charconv>
#include <limits>
#include <set>

#include <fmt/format.h>

#include "platform/kernel/Log.h"

namespace QXGame::Platform {
namespace {

// Each faulty format text is reported once per run; the same label redrawn every frame must not
// flood the log.
void ReportOnce(std::string_view format, std::string_view problem) {
    // Keyed by the format text alone, so a second, different fault in the same text is not logged.
    // The transparent comparison lets a string_view be looked up without building a string.
    static std::set<std::string, std::less<>> reported;
    if (reported.count(format)) return;
    reported.emplace(format);
    EngineLog::Error(fmt::format("Text format '{}': {} is left as written.", format, problem));
}

template <class F>
std::string FloatText(F value) {
    char buffer[64];
    // The shortest form of a double needs at most 24 characters, so the buffer cannot run out and
    // the error code needs no check. No terminator is written; the length comes from the returned
    // pointer.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string TextFormat::ToText(float value) { return FloatText(value); }
std::string TextFormat::ToText(double value) { return FloatText(value); }

std::string TextFormat::Format(std::string_view format, std::span<const std::string> args) {
    std::string out;
    out.reserve(format.size() + 16);
    std::size_t i = 0;
    while (i < format.size()) {
        char c = format[i];
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out += '}';
                i += 2;
            } else {
                ReportOnce(format, "a '}' that closes nothing");
                out += '}';
                ++i;
            }
            continue;
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        // The doubled brace has to be tested before a placeholder is looked for: "{{0}}" then
        // becomes the literal "{0}" and takes no argument.
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        // Without a closing brace the whole rest of the text is copied as it stands and the walk
        // ends.
        std::size_t close = format.find('}', i + 1);
        if (close == std::string_view::npos) {
            ReportOnce(format, fmt::format("the unclosed placeholder '{}'", format.substr(i)));
            out.append(format.substr(i));
            break;
        }
        std::string_view inside = format.substr(i + 1, close - i - 1);
        std::size_t index = 0;
        // Nine digits at most keep the index below 1,000,000,000, so the accumulation cannot
        // overflow. "{12}" goes 1, then 1 * 10 + 2 = 12; "{}" and "{0:F2}" count as malformed.
        bool digits = !inside.empty() && inside.size() <= 9;
        for (char d : inside) {
            if (d < '0' || d > '9') {
                digits = false;
                break;
            }
            index = index * 10 + static_cast<std::size_t>(d - '0');
        }
        std::string_view written = format.substr(i, close - i + 1);
        if (!digits) {
            ReportOnce(format, fmt::format("the malformed placeholder '{}'", written));
            out.append(written);
        } else if (index >= args.size()) {
            ReportOnce(format, fmt::format("the placeholder '{}' with only {} argument(s)", written, args.size()));
            out.append(written);
        } else {
            // The argument goes straight to the output and is not scanned again, so braces inside
            // it stay literal.
            out += args[index];
        }
        i = close + 1;
    }
    return out;
}

}  // namespace QXGame::Platform

namespace QXGame::Platform::TextValue {

bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The result is a view into the caller's text and is valid only as long as that text. Input made
// up only of white space gives an empty view.
std::string_view Trim(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && IsWhiteSpace(text[b])) ++b;
    while (e > b && IsWhiteSpace(text[e - 1])) --e;
    return text.substr(b, e - b);
}

bool TryParseBool(std::string_view text, bool& value) {
    text = Trim(text);
    // Only the first argument is folded to lower case, so the second must already be lower case.
    auto equalsIgnoreCase = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
            if (x != b[i]) return false;
        }
        return true;
    };
    if (equalsIgnoreCase(text, "true")) {
        value = true;
        return true;
    }
    if (equalsIgnoreCase(text, "false")) {
        value = false;
        return true;
    }
    return false;
}

namespace {
template <class Int>
bool ParseInteger(std::string_view text, Int& value) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return false;
    // Accumulate as a negative number so the most negative value parses too.
    using Wide = Int;
    Wide result = 0;
    constexpr Wide minValue = std::numeric_limits<Wide>::min();
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        Wide digit = static_cast<Wide>(c - '0');
        // Tests for overflow before it can happen. For int32 with result -214748364, digit 8 gives
        // the limit -214748364 and passes, ending at -2147483648; digit 9 gives -214748363 and is
        // refused.
        if (result < (minValue + digit) / 10) return false;
        result = result * 10 - digit;
    }
    if (!negative) {
        // The minimum has no positive counterpart: "2147483648" without a minus sign reaches it as
        // an int32 and must be refused before the negation overflows.
        if (result == minValue) return false;
        result = -result;
    }
    value = result;
    return true;
}
}  // namespace

bool TryParseInt32(std::string_view text, std::int32_t& value) { return ParseInteger(text, value); }
bool TryParseInt64(std::string_view text, std::int64_t& value) { return ParseInteger(text, value); }

bool TryParseFloat(std::string_view text, float& value) {
    text = Trim(text);
    // from_chars accepts a leading minus but no plus, so the plus is removed here. The second test
    // stops "+-1" from being read as -1.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return false;
    }
    if (text.empty()) return false;
    float result = 0.0f;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), result, std::chars_format::general);
    // Parsing may stop early without an error, as at the x in "1.5x", so the end pointer is
    // checked too. A value out of range, such as "1e99", fails through the error code.
    if (ec != std::errc() || ptr != text.data() + text.size()) return false;
    value = result;
    return true;
}

}  // namespace QXGame::Platform::TextValue
