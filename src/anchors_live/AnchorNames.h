#pragma once
// The anchors' style enumeration and the names the art and videos use for anchors and styles.
#include <cstdint>

#include "tables/AnchorTypeNames.h"

namespace QXGame {

enum class DancingStyle : std::int32_t { None = 0, Daily = 1, Summer = 2, Party = 3, School = 4, Romantic = 5 };

}  // namespace QXGame
