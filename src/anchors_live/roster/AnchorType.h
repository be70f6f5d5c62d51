#pragma once
// The anchor characters. An anchor's id is its AnchorType value and its Anchor row id; the
// value's name is the folder and file stem of the anchor's figure and broadcast videos.
#include <cstdint>

#include "tables/AnchorTypeNames.h"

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

// AnchorTypeName (tables/AnchorTypeNames.h) spells these values.

}  // namespace QXGame
