/*
 * Turns an anchor id into its name by direct lookup in a constant table, whose order must
 * therefore match the enum values.
 */
#include "anchors_live/roster/AnchorType.h"

#include <array>

namespace QXGame {

std::string_view AnchorTypeName(std::int32_t anchorId) {
    static constexpr std::array<std::string_view, AnchorTypeCount + 1> kNames = {
        "None",      "MiaSol",     "IvyLark",    "NoraVale",   "LuluPine",   "TessaQuill",
        "RinaMoss",  "CleoDawn",   "JunoReef",   "SashaBloom", "PiaFrost",   "VeraLux",
        "NikaStorm", "AriaNoelle", "KikiBlaze",  "LunaStarling", "SeleneVox", "YukiEmber"};
    // Ids below 0 or above 17 give "None".
    if (anchorId < 0 || anchorId > AnchorTypeCount) return kNames[0];
    return kNames[static_cast<std::size_t>(anchorId)];
}

}  // namespace QXGame
