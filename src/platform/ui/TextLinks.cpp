/*
 * Finds the link under a point by recomputing where each character falls, with no glyph data. The
 * world point is brought into the text's local space, a walk over the shown text turns it into a
 * character index, and that index is looked up in the ranges parsed from the markup. The lookup
 * relies on both walks counting alike: one per code point, line breaks included.
 */
#include "platform/ui/TextLinks.h"

#include <cmath>

#include "platform/ui/RectTransform.h"

namespace QXGame::Platform {

namespace {

// The lead byte gives the UTF-8 length: 0xE2 means 3. A stray continuation byte counts as 1, so a
// walk still moves on.
size_t CodePointLength(unsigned char c) {
    return c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
}

// A tag at `i` as Text::StripMarkup sees one: its end ('>') or npos.
size_t TagEnd(std::string_view s, size_t i) {
    const size_t close = s.find('>', i + 1);
    // An unclosed '<', an empty "<>" or a second '<' before the '>' makes this one plain text,
    // which Parse then counts as a shown character.
    if (close == std::string_view::npos || close == i + 1 || s.find('<', i + 1) < close) return std::string_view::npos;
    return close;
}

}  // namespace

std::vector<TextLink> TextLinks::Parse(std::string_view s) {
    std::vector<TextLink> links;
    int shown = 0;
    bool open = false;
    TextLink current;
    for (size_t i = 0; i < s.size();) {
        if (s[i] == '<') {
            const size_t close = TagEnd(s, i);
            if (close != std::string_view::npos) {
                const std::string_view tag = s.substr(i + 1, close - i - 1);
                if (tag.rfind("link=", 0) == 0) {
                    std::string_view id = tag.substr(5);
                    // The size check keeps a lone quote from being taken as both the opening and
                    // the closing one.
                    if (id.size() >= 2 && id.front() == '"' && id.back() == '"') id = id.substr(1, id.size() - 2);
                    // A link opened before the last one closed replaces it, and one left open at
                    // the end is not reported.
                    current = TextLink{std::string(id), shown, shown};
                    open = true;
                } else if (tag == "/link" && open) {
                    current.endCharacter = shown;
                    links.push_back(current);
                    open = false;
                }
                i = close + 1;
                continue;
            }
        }
        i += CodePointLength(static_cast<unsigned char>(s[i]));
        ++shown;
    }
    return links;
}

int TextLinks::CharacterAt(const Text& text, Vec2 p) {
    const auto* rect = text.GetComponent<RectTransform>();
    if (!rect) return -1;
    const Rect r = rect->GetRect();
    if (p.x < r.x || p.y > r.YMax()) return -1;
    const float lineHeight = text.fontSize * Text::kLineHeightFactor;
    const int wantedLine = static_cast<int>(std::floor((r.YMax() - p.y) / lineHeight));
    const float wrapWidth = text.wordWrap ? r.width : 0.0f;
    const std::string shown = text.richText ? Text::StripMarkup(text.GetText()) : text.GetText();
    int line = 0;
    int index = 0;
    float x = 0.0f;
    for (size_t i = 0; i < shown.size(); ++index) {
        const size_t n = CodePointLength(static_cast<unsigned char>(shown[i]));
        const std::string_view cp(shown.data() + i, n);
        i += n;
        if (cp == "\n") {
            ++line;
            x = 0.0f;
            continue;
        }
        const float w = static_cast<unsigned char>(cp[0]) < 0x80 ? text.fontSize * 0.5f : text.fontSize;
        // A character wider than the whole line stays put when it is first there, rather than
        // leaving an empty line above it.
        if (wrapWidth > 0.0f && x > 0.0f && x + w > wrapWidth) {
            ++line;
            x = 0.0f;
        }
        if (line == wantedLine && p.x >= r.x + x && p.x < r.x + x + w) return index;
        if (line > wantedLine) return -1;
        x += w;
    }
    return -1;
}

int TextLinks::FindIntersectingLink(const Text& text, Vec2 worldPoint) {
    const GameObject* node = text.gameObject();
    if (!node) return -1;
    const Vec3 at = node->Position();
    const Vec3 scale = node->LossyScale();
    if (scale.x == 0.0f || scale.y == 0.0f) return -1;
    const int character = CharacterAt(text, {(worldPoint.x - at.x) / scale.x, (worldPoint.y - at.y) / scale.y});
    if (character < 0) return -1;
    const std::vector<TextLink> links = Parse(text.GetText());
    // The end is exclusive, so a link with no shown text has equal ends and cannot match.
    for (size_t i = 0; i < links.size(); ++i)
        if (character >= links[i].firstCharacter && character < links[i].endCharacter) return static_cast<int>(i);
    return -1;
}

}  // namespace QXGame::Platform
