#pragma once
// The names of the anchors' enumerations as the art and the videos spell them: the AnchorType
// names are the folders and file stems of the figures and broadcast videos, the style names
// parts of sprite and video names.
#include <cstdint>
#include <string>

namespace QXGame {

enum class DancingStyle : std::int32_t { None = 0, Daily = 1, Summer = 2, Party = 3, School = 4, Romantic = 5 };

// A value without a name reads as its decimal number (as an enumeration prints one), 0 as "None".
std::string AnchorTypeName(std::int32_t anchorType);
std::string PersonalStyleName(std::int32_t personalStyle);
std::string DancingStyleName(std::int32_t dancingStyle);

}  // namespace QXGame
