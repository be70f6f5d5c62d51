#pragma once
// The names of the anchors' enumerations as the art and the videos spell them: the AnchorType
// names (anchor ids 1 to 17) are the folders and file stems of the figures and broadcast videos,
// the style names parts of sprite and video names. The content check reads them too.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace QXGame {

// A value without a name reads as its decimal number (as an enumeration prints one), 0 as "None".
std::string AnchorTypeName(std::int32_t anchorType);
std::string PersonalStyleName(std::int32_t personalStyle);
std::string DancingStyleName(std::int32_t dancingStyle);
// The name of an enumeration value whose names run from 0 without gaps; the decimal number past them.
std::string EnumValueName(std::initializer_list<std::string_view> names, std::int32_t value);

}  // namespace QXGame
