/*
 * Turns enumeration numbers into names by their position in a table, and into decimal text when
 * they fall outside it.
 */
#include "tables/AnchorTypeNames.h"

#include <array>
#include <string_view>

namespace QXGame {

namespace {
template <std::size_t N>
std::string NameOf(const std::array<std::string_view, N>& names, std::int32_t value) {
    // With the five personal styles, 2 gives "Elegant", while 5 and -1 give "5" and "-1".
    if (value >= 0 && static_cast<std::size_t>(value) < N) return std::string(names[static_cast<std::size_t>(value)]);
    return std::to_string(value);
}

// The position is the value, so inserting or reordering shifts the names after it. Raising the
// size without adding a name would give an empty string instead of the number.
constexpr std::array<std::string_view, 18> AnchorTypes = {
    "None",       "MiaSol",   "IvyLark",   "NoraVale",  "LuluPine",   "TessaQuill",
    "RinaMoss",   "CleoDawn", "JunoReef",  "SashaBloom", "PiaFrost",  "VeraLux",
    "NikaStorm",  "AriaNoelle", "KikiBlaze", "LunaStarling", "SeleneVox", "YukiEmber",
};
constexpr std::array<std::string_view, 5> PersonalStyles = {"None", "Cute", "Elegant", "Sexy", "Dynamic"};
constexpr std::array<std::string_view, 6> DancingStyles = {"None", "Daily", "Summer", "Party", "School", "Romantic"};
}  // namespace

std::string AnchorTypeName(std::int32_t anchorType) { return NameOf(AnchorTypes, anchorType); }
std::string PersonalStyleName(std::int32_t personalStyle) { return NameOf(PersonalStyles, personalStyle); }
std::string DancingStyleName(std::int32_t dancingStyle) { return NameOf(DancingStyles, dancingStyle); }

std::string EnumValueName(std::initializer_list<std::string_view> names, std::int32_t value) {
    // An initializer_list has no subscript operator, hence begin(); the name is copied, so the
    // result does not depend on the caller's list.
    if (value >= 0 && static_cast<std::size_t>(value) < names.size()) return std::string(names.begin()[value]);
    return std::to_string(value);
}

}  // namespace QXGame
