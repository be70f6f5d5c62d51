#pragma once
// The engine's HTML colour parse, used where colours come as text (rich text, config values).
#include <optional>
#include <string_view>

#include "platform/kernel/Vec.h"

namespace QXGame::Platform {

// "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (hexadecimal, either case; alpha 1 when not given)
// or a colour name ("red", "white", "grey"/"gray", ...). Nothing for anything else.
std::optional<Color> ParseHtmlColor(std::string_view text);

}  // namespace QXGame::Platform
