#pragma once
// Screen helpers for the boot's device settings and the developer panel.
#include <cstdint>

#include "platform/scene/Camera.h"
#include "platform/kernel/Vec.h"

namespace QXGame {

class ScreenTool {
public:
    // Density assumed when the device reports none.
    static constexpr float DefaultDpi = 96.0f;

    // Renders at `pixelWidth` wide with the display's aspect: the height is
    // displayHeight / (displayWidth / pixelWidth) in single precision, truncated; the full-screen
    // flag is kept. A width of 0 or less, or a display that gives no finite height, is refused
    // with an error line and the resolution stays.
    static void SetResolutionKeepAspect(int32_t pixelWidth);
    // The display's diagonal in pixels divided by its density (96 when it reports 0 or less).
    static float GetScreenDiagonalInches();
    // As CameraTool's test, but any depth in front of the camera counts.
    static bool IsInScreenByWorldPosition(const Platform::Camera& camera, Platform::Vec3 worldPosition,
                                          float safeOffset);
};

}  // namespace QXGame
