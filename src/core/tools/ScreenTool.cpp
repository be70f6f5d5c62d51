/*
 * Reads the current host's display data to set a render size or measure the diagonal, and tests
 * world points against a camera's view. Without a host the resolution stays unchanged and the
 * diagonal is 0. The visibility test needs only the camera it is given.
 */
#include "core/tools/ScreenTool.h"

#include <cmath>
#include <string>

#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"

namespace QXGame {

using Platform::EngineLog;
using Platform::Host;

void ScreenTool::SetResolutionKeepAspect(int32_t pixelWidth) {
    Host* host = Host::Current();
    if (!host) return;
    auto& device = host->Device();
    if (pixelWidth <= 0) {
        EngineLog::Error("ScreenTool.SetResolutionKeepAspect: refused width " + std::to_string(pixelWidth));
        return;
    }
    // Single precision on purpose: 1080 x 2340 at 750 wide gives 1624.9999, so 1624.
    const float ratio = static_cast<float>(device.screenWidth) / static_cast<float>(pixelWidth);
    const float height = static_cast<float>(device.screenHeight) / ratio;
    // A display width of 0 makes the ratio 0 and the height infinite or NaN. The upper bound is
    // 2^31, because converting a float beyond the int32_t range is undefined.
    if (!std::isfinite(height) || height < 0.0f || height >= 2147483648.0f) {
        EngineLog::Error("ScreenTool.SetResolutionKeepAspect: no height for width " + std::to_string(pixelWidth) +
                         " on a " + std::to_string(device.screenWidth) + "x" +
                         std::to_string(device.screenHeight) + " display");
        return;
    }
    device.SetResolution(pixelWidth, static_cast<int32_t>(height), device.fullScreen);
}

float ScreenTool::GetScreenDiagonalInches() {
    Host* host = Host::Current();
    if (!host) return 0.0f;
    const auto& device = host->Device();
    const float w = static_cast<float>(device.screenWidth);
    const float h = static_cast<float>(device.screenHeight);
    const float diagonal = std::sqrt(w * w + h * h);
    // A 1080 x 2340 display without a density measures about 2577 / 96, or 26.8 inches.
    const float dpi = device.dpi > 0.0f ? device.dpi : DefaultDpi;
    return diagonal / dpi;
}

bool ScreenTool::IsInScreenByWorldPosition(const Platform::Camera& camera, Platform::Vec3 worldPosition,
                                           float safeOffset) {
    const Platform::Vec3 v = camera.WorldToViewportPoint(worldPosition);
    // Viewport coordinates run from 0 to 1, so an offset of 0.1 accepts -0.1 to 1.1 and a negative
    // one shrinks the area. The depth test rejects points behind the camera, whose x and y could
    // still fall inside.
    return v.x >= -safeOffset && v.x <= 1.0f + safeOffset && v.y >= -safeOffset && v.y <= 1.0f + safeOffset &&
           v.z > 0.0f;
}

}  // namespace QXGame
