#pragma once
// Named ids that callers of the frame-stepped helpers use to tell their deferrals apart.
#include <cstdint>

namespace QXGame {

struct YieldHelperKey {
    static constexpr int32_t Guide = 1;
    static constexpr int32_t PlotsPlay = 50;
    static constexpr int32_t AreaUnlock = 500;
    static constexpr int32_t AreaGuide = 1000;
    static constexpr int32_t ScanCard = 1200;
};

}  // namespace QXGame
