#pragma once
// Links inside a rich text, "<link=\"https://example.org\">our page</link>" (quotes optional),
// and which of them lies under a point. Positions follow the Text's layout model (UIText.h):
// lines run from the top of the text's rectangle down, characters from its left edge, wrapped at
// the rectangle's width as PreferredHeightForWidth wraps them.
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/Vec.h"
#include "platform/ui/UIText.h"

namespace QXGame::Platform {

struct TextLink {
    std::string id;
    // Shown characters (markup removed) the link covers, first and one past the last.
    int firstCharacter = 0;
    int endCharacter = 0;
};

class TextLinks {
public:
    static std::vector<TextLink> Parse(std::string_view richText);
    // The shown character under a point in the text's local space, or -1.
    static int CharacterAt(const Text& text, Vec2 localPoint);
    // The index in Parse(text) of the link under a world point, or -1 (the TextMeshPro name).
    static int FindIntersectingLink(const Text& text, Vec2 worldPoint);
};

}  // namespace QXGame::Platform
