#pragma once
// Colour helpers of the game's shared utilities.
#include <string_view>

#include "platform/ui/HtmlColor.h"

namespace QXGame::CUtility::ColorUtils {

// "#rrggbb", "#rgb", "#rrggbbaa", "#rgba" or a colour name; transparent black when it does not parse.
inline Platform::Color ParseHtmlString(std::string_view text) {
    return Platform::ParseHtmlColor(text).value_or(Platform::Color::Clear());
}

}  // namespace QXGame::CUtility::ColorUtils
