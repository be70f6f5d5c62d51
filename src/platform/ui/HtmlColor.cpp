/*
 * Turns colour text into channels from 0 to 1. Text without a leading '#' is lower-cased and
 * looked up in a fixed table; text with one is read digit by digit, and its length picks the form.
 * A step that fails gives an empty optional, so the caller does not get a half-parsed colour.
 */
#include "platform/ui/HtmlColor.h"

#include <array>
#include <cctype>
#include <string>

namespace QXGame::Platform {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct NamedColor {
    std::string_view name;
    unsigned char r, g, b;
};

// The names the engine knows, with their 8-bit channels.
constexpr std::array<NamedColor, 23> kNames{{
    {"red", 255, 0, 0},        {"cyan", 0, 255, 255},       {"blue", 0, 0, 255},
    {"darkblue", 0, 0, 160},   {"lightblue", 173, 216, 230}, {"purple", 128, 0, 128},
    {"yellow", 255, 255, 0},   {"lime", 0, 255, 0},         {"fuchsia", 255, 0, 255},
    {"white", 255, 255, 255},  {"silver", 192, 192, 192},   {"grey", 128, 128, 128},
    {"gray", 128, 128, 128},   {"black", 0, 0, 0},          {"orange", 255, 165, 0},
    {"brown", 165, 42, 42},    {"maroon", 128, 0, 0},       {"green", 0, 128, 0},
    {"olive", 128, 128, 0},    {"navy", 0, 0, 128},         {"teal", 0, 128, 128},
    {"aqua", 0, 255, 255},     {"magenta", 255, 0, 255},
}};

float Channel(int value) { return static_cast<float>(value) / 255.0f; }

}  // namespace

std::optional<Color> ParseHtmlColor(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (text.front() != '#') {
        std::string lower(text);
        // The cast to unsigned char matters: std::tolower is undefined for negative values other
        // than EOF, and a signed char is negative for bytes above 127.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const auto& named : kNames)
            if (named.name == lower) return Color{Channel(named.r), Channel(named.g), Channel(named.b), 1.0f};
        return std::nullopt;
    }
    const std::string_view hex = text.substr(1);
    // Past this check there are at most 8 digits, which is what the array below can hold.
    if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return std::nullopt;
    std::array<int, 8> digits{};
    for (size_t i = 0; i < hex.size(); ++i) {
        digits[i] = HexDigit(hex[i]);
        if (digits[i] < 0) return std::nullopt;
    }
    if (hex.size() <= 4) {
        // Short forms double each digit: #f80 is #ff8800.
        auto nibble = [&](size_t i) { return Channel(digits[i] * 17); };
        return Color{nibble(0), nibble(1), nibble(2), hex.size() == 4 ? nibble(3) : 1.0f};
    }
    // Two digits make one channel, high digit first: in #ff8000 the green pair 8 and 0 gives 8 *
    // 16 + 0 = 128, about 0.502.
    auto byte = [&](size_t i) { return Channel(digits[i] * 16 + digits[i + 1]); };
    return Color{byte(0), byte(2), byte(4), hex.size() == 8 ? byte(6) : 1.0f};
}

}  // namespace QXGame::Platform
