/*
 * Turns typed text into code points that remember their byte ranges, then narrows a window over
 * them. Check validates the encoding first, because Decode takes each length from the lead byte
 * alone. Trimming, the control test and the length cut move only the window's two indexes, so the
 * accepted name is sliced once from the original bytes.
 */
#include "core/data/PlayerNameRule.h"

#include <vector>

#include "platform/kernel/TextEncoding.h"

namespace QXGame {

namespace {

struct CodePoint {
    char32_t value;
    size_t begin, end;  // byte range
};

// The text is valid UTF-8 (checked before).
std::vector<CodePoint> Decode(std::string_view s) {
    std::vector<CodePoint> out;
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t v = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        // Each continuation byte adds six bits: E4 BD A0 goes 0x4, 0x13D, 0x4F60.
        for (size_t k = 1; k < n; ++k) v = (v << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back({v, i, i + n});
        i += n;
    }
    return out;
}

// Blanks a keyboard leaves at the ends: spaces (also no-break and ideographic), tabs, line ends.
bool IsEdgeBlank(char32_t c) { return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n' || c == 0xA0 || c == 0x3000; }

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029; }

}  // namespace

PlayerNameRule::Result PlayerNameRule::Check(std::string_view typed) {
    Result r;
    if (!Platform::IsValidUtf8(typed)) {
        r.tipKey = BadCharacterTipKey;
        return r;
    }
    std::vector<CodePoint> cps = Decode(typed);
    size_t first = 0, last = cps.size();
    while (first < last && IsEdgeBlank(cps[first].value)) ++first;
    while (last > first && IsEdgeBlank(cps[last - 1].value)) --last;
    // Runs after trimming, so a tab at the end is dropped while one in the middle refuses the
    // name. It also runs before the cut, so a control character past MaxLength still refuses it.
    for (size_t i = first; i < last; ++i) {
        if (IsControl(cps[i].value)) {
            r.tipKey = BadCharacterTipKey;
            return r;
        }
    }
    if (last - first > MaxLength) {
        last = first + MaxLength;
        // The cut may leave a blank at the new end.
        while (last > first && IsEdgeBlank(cps[last - 1].value)) --last;
    }
    if (first == last) {
        r.tipKey = EmptyTipKey;
        return r;
    }
    r.accepted = true;
    r.name = std::string(typed.substr(cps[first].begin, cps[last - 1].end - cps[first].begin));
    return r;
}

}  // namespace QXGame
