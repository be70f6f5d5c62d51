/*
 * Measures and cuts text without a font, and holds the settings the text renderer uses. The
 * measuring methods take the same path: strip the tags if richText is on, split the rest into code
 * points, then count them or add up their widths. The sizes ignore maxVisibleCharacters, so text
 * shown bit by bit keeps its layout.
 */
#include "platform/ui/UIText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/ui/RectTransform.h"

namespace QXGame::Platform {

namespace {
const TextRendererSettings& OwnSettings() {
    static const TextRendererSettings own;
    return own;
}
// A function-local static is built on first use, so SetActive works even during the start-up of
// other globals.
std::shared_ptr<const TextRendererSettings>& Installed() {
    static std::shared_ptr<const TextRendererSettings> installed;
    return installed;
}
}  // namespace

const TextRendererSettings& TextRenderer::Active() { return Installed() ? *Installed() : OwnSettings(); }
void TextRenderer::SetActive(std::shared_ptr<const TextRendererSettings> settings) { Installed() = std::move(settings); }
bool TextRenderer::IsDefault() { return !Installed(); }


namespace {

// Splits UTF-8 into code points, each kept as its bytes; an ill-formed byte stands alone.
std::vector<std::string_view> CodePoints(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: 0xE4 shifted right by 4 is 0xE, so three bytes. A stray
        // continuation byte counts as one.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // A sequence cut off by the end of the text falls back to single bytes, so substr never
        // comes up short.
        if (i + n > s.size()) n = 1;
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

float GlyphWidth(std::string_view cp, float fontSize) {
    return static_cast<unsigned char>(cp[0]) < 0x80 ? fontSize * 0.5f : fontSize;
}

}  // namespace

std::string Text::StripMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i + 1);
            // A '<' that opens no tag is shown as it is.
            if (close != std::string_view::npos && close > i + 1 && text.find('<', i + 1) > close) {
                i = close;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

int Text::CharacterCount() const {
    const std::string shown = richText ? StripMarkup(_text) : _text;
    return static_cast<int>(CodePoints(shown).size());
}

std::string Text::VisibleText() const {
    const std::string shown = richText ? StripMarkup(_text) : _text;
    if (maxVisibleCharacters < 0) return shown;
    std::string out;
    int count = 0;
    for (std::string_view cp : CodePoints(shown)) {
        // A limit of 0 stops before the first character and gives an empty string.
        if (count++ >= maxVisibleCharacters) break;
        out.append(cp);
    }
    return out;
}

float Text::PreferredWidth() const {
    const std::string shown = richText ? StripMarkup(_text) : _text;
    float widest = 0.0f, line = 0.0f;
    for (std::string_view cp : CodePoints(shown)) {
        if (cp == "\n") {
            widest = std::max(widest, line);
            line = 0.0f;
            continue;
        }
        line += GlyphWidth(cp, fontSize);
    }
    // The last line has no break after it, so it is compared here. At size 30, "ab" is 30 wide and
    // two Chinese characters are 60.
    return std::max(widest, line);
}

float Text::PreferredHeight() const {
    float width = 0.0f;
    if (wordWrap)
        if (const auto* rect = GetComponent<RectTransform>()) width = rect->Size().x;
    return PreferredHeightForWidth(width);
}

// Wraps between any two characters, without looking for spaces. At size 30 and width 100, four
// Chinese characters reach 90 after three; the fourth would make 120 and moves down, giving 2 * 30
// * 1.2 = 72. Empty text still has the height of one line.
float Text::PreferredHeightForWidth(float width) const {
    const std::string shown = richText ? StripMarkup(_text) : _text;
    int lines = 1;
    float line = 0.0f;
    for (std::string_view cp : CodePoints(shown)) {
        if (cp == "\n") {
            ++lines;
            line = 0.0f;
            continue;
        }
        const float w = GlyphWidth(cp, fontSize);
        // A character that does not fit starts a new line (unless the line is still empty).
        if (width > 0.0f && line > 0.0f && line + w > width) {
            ++lines;
            line = 0.0f;
        }
        line += w;
    }
    return static_cast<float>(lines) * fontSize * kLineHeightFactor;
}

}  // namespace QXGame::Platform
