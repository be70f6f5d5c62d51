#pragma once
// Composite formatting of dictionary texts: {0}, {1}, {2} ... are replaced by the arguments,
// {{ and }} are literal braces. A placeholder that names no argument, or a brace that opens or
// closes nothing, is left in the text exactly as written and logged once per format text: a bad
// dictionary entry shows up on screen instead of taking the game down.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace QXGame::Platform {

class TextFormat {
public:
    static std::string Format(std::string_view format, std::span<const std::string> args);

    template <class... Args>
    static std::string Format(std::string_view format, const Args&... args) {
        std::array<std::string, sizeof...(Args)> texts{ToText(args)...};
        return Format(format, std::span<const std::string>(texts.data(), texts.size()));
    }

    // How an argument is written: integers in decimal, floating point in the shortest form that
    // reads back the same, bools as True/False.
    static std::string ToText(std::string_view text) { return std::string(text); }
    static std::string ToText(const std::string& text) { return text; }
    static std::string ToText(const char* text) { return text ? std::string(text) : std::string(); }
    static std::string ToText(bool value) { return value ? "True" : "False"; }
    static std::string ToText(char c) { return std::string(1, c); }
    template <class T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
    static std::string ToText(T value) {
        return std::to_string(value);
    }
    static std::string ToText(float value);
    static std::string ToText(double value);
};

// The number and bool parses every text reader shares (configuration, dictionary, table text form).
namespace TextValue {
// "True" / "False" in any letter case, with surrounding white space allowed.
bool TryParseBool(std::string_view text, bool& value);
// Decimal int32: optional surrounding white space and sign, nothing else.
bool TryParseInt32(std::string_view text, std::int32_t& value);
bool TryParseInt64(std::string_view text, std::int64_t& value);
// '.' as decimal point, optional exponent, surrounding white space allowed.
bool TryParseFloat(std::string_view text, float& value);
// Space, tab, LF, VT, FF, CR.
bool IsWhiteSpace(char c);
std::string_view Trim(std::string_view text);
}  // namespace TextValue

}  // namespace QXGame::Platform
