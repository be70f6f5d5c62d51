#pragma once
// Draw-call budget probe of the renderer. There is no renderer here, so the per-frame hook is
// empty; the budget is kept for the developer panel to show.
#include <cstdint>

namespace QXGame {

class ProfilerTool {
public:
    static inline int32_t MaxBatches = 220;
    static void Update() {}
};

}  // namespace QXGame
