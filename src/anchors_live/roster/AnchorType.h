#pragma once
// The anchor characters. An anchor's id is its AnchorType value and its Anchor row id; the
// value's name is the folder and file stem of the anchor's figure and broadcast videos.
#include <cstdint>
#include <string_view>

namespace QXGame {

enum class AnchorType : std::int32_t {
    None = 0,
    MiaSol = 1,
    IvyLark = 2,
    NoraVale = 3,
    LuluPine = 4,
    TessaQuill = 5,
    RinaMoss = 6,
    CleoDawn = 7,
    JunoReef = 8,
    SashaBloom = 9,
    PiaFrost = 10,
    VeraLux = 11,
    NikaStorm = 12,
    AriaNoelle = 13,
    KikiBlaze = 14,
    LunaStarling = 15,
    SeleneVox = 16,
    YukiEmber = 17,
};

inline constexpr std::int32_t AnchorTypeCount = 17;

// The value's name; "None" for 0 and for ids outside 1..17.
std::string_view AnchorTypeName(std::int32_t anchorId);

}  // namespace QXGame
