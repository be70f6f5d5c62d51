/*
 * Encodes and decodes Base64, and checks or repairs UTF-8. The decoder looks characters up in a
 * table inverted from the encoder's alphabet at compile time, so the two directions cannot
 * disagree. Both UTF-8 functions walk their input with one sequence checker: the first stops at a
 * bad sequence, the second replaces it. Nothing is kept between calls.
 */
#include "platform/kernel/TextEncoding.h"

#include <array>
#include <cstdint>

namespace QXGame::Platform {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverts kAlphabet: 'A' maps to 0, '/' to 63, and characters outside it, '=' included, to -1. The
// loop stops at 64 to leave out the literal's terminating zero.
constexpr std::array<std::int8_t, 256> MakeReverse() {
    std::array<std::int8_t, 256> r{};
    for (auto& v : r) v = -1;
    for (int i = 0; i < 64; ++i) r[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return r;
}

constexpr std::array<std::int8_t, 256> kReverse = MakeReverse();

bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// Length of the well-formed sequence at the start of `s`, or 0 when it is ill-formed.
std::size_t Utf8SequenceLength(std::string_view s) {
    // Reads s[0] unchecked, so `s` must not be empty; both callers loop only while bytes remain.
    const auto b0 = static_cast<unsigned char>(s[0]);
    if (b0 < 0x80) return 1;
    std::size_t n;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    // The lead byte sets the length and narrows the second byte where needed: E0 80 80 fails
    // because 0x80 is below 0xA0.
    if (b0 >= 0xC2 && b0 <= 0xDF) n = 2;
    else if (b0 == 0xE0) n = 3, lo = 0xA0;
    else if (b0 >= 0xE1 && b0 <= 0xEC) n = 3;
    else if (b0 == 0xED) n = 3, hi = 0x9F;  // no surrogates
    else if (b0 >= 0xEE && b0 <= 0xEF) n = 3;
    else if (b0 == 0xF0) n = 4, lo = 0x90;
    else if (b0 >= 0xF1 && b0 <= 0xF3) n = 4;
    else if (b0 == 0xF4) n = 4, hi = 0x8F;
    else return 0;
    // A sequence cut off by the end of the input is ill-formed; this also keeps the reads below in
    // bounds.
    if (s.size() < n) return 0;
    const auto b1 = static_cast<unsigned char>(s[1]);
    if (b1 < lo || b1 > hi) return 0;
    for (std::size_t i = 2; i < n; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80 || b > 0xBF) return 0;
    }
    return n;
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
    std::string out;
    // Four characters for each started group of three: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes make 24 bits, cut into four 6-bit indices: "Man" is 0x4D616E, giving 19, 22,
        // 5, 46 and so "TWFu".
        const std::uint32_t v = static_cast<std::uint32_t>(p[i]) << 16 | static_cast<std::uint32_t>(p[i + 1]) << 8 | p[i + 2];
        out.push_back(kAlphabet[v >> 18]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out.push_back(kAlphabet[(v >> 6) & 63]);
        out.push_back(kAlphabet[v & 63]);
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // The missing bytes count as zero bits: "M" alone gives 0x4D0000, indices 19 and 16, then
        // "TQ==".
        std::uint32_t v = static_cast<std::uint32_t>(p[i]) << 16;
        if (rest == 2) v |= static_cast<std::uint32_t>(p[i + 1]) << 8;
        out.push_back(kAlphabet[v >> 18]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out.push_back(rest == 2 ? kAlphabet[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text) {
        if (!IsSpace(c)) clean.push_back(c);
    }
    // Empty or all-space text passes and decodes to an empty string, not nullopt.
    if (clean.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(clean.size() / 4 * 3);
    for (std::size_t i = 0; i < clean.size(); i += 4) {
        const bool last = i + 4 == clean.size();
        int pad = 0;
        // Padding is recognised only at the end of the last group; any other '=' meets -1 in the
        // table and fails the decode.
        if (last && clean[i + 3] == '=') pad = clean[i + 2] == '=' ? 2 : 1;
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = clean[i + k];
            std::int8_t d;
            if (k >= 4 - pad) {
                d = 0;  // padding position, checked above
            } else {
                d = kReverse[static_cast<unsigned char>(c)];
                if (d < 0) return std::nullopt;  // includes '=' out of place
            }
            v = v << 6 | static_cast<std::uint32_t>(d);
        }
        // The bits under the padding must be zero, or the text is not canonical Base64.
        if (pad == 1 && (v & 0xFFu) != 0) return std::nullopt;
        // "TQ==" gives 0x4D0000 and passes; "TR==" gives 0x4D1000 and is refused, although its
        // first byte is the same.
        if (pad == 2 && (v & 0xFFFFu) != 0) return std::nullopt;
        out.push_back(static_cast<char>(v >> 16));
        if (pad < 2) out.push_back(static_cast<char>((v >> 8) & 0xFFu));
        if (pad < 1) out.push_back(static_cast<char>(v & 0xFFu));
    }
    return out;
}

bool IsValidUtf8(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t n = Utf8SequenceLength(bytes);
        if (n == 0) return false;
        bytes.remove_prefix(n);
    }
    return true;
}

std::string ToValidUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::size_t n = Utf8SequenceLength(bytes);
        if (n == 0) {
            out.append("\xEF\xBF\xBD");
            // Skips a single byte so that valid text right after the bad one survives. A truncated
            // E2 82 therefore becomes two replacement characters.
            bytes.remove_prefix(1);
        } else {
            out.append(bytes.substr(0, n));
            bytes.remove_prefix(n);
        }
    }
    return out;
}

}  // namespace QXGame::Platform
