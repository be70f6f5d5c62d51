/*
 * Writes the frame rate and quality level into the current host's device record and derives the
 * render width from the screen diagonal; without a host the launch step changes nothing.
 */
#include "core/boot/DevicePerformanceUtil.h"

#include "core/tools/ScreenTool.h"
#include "platform/kernel/Host.h"

namespace QXGame {

void DevicePerformanceUtil::ModifySettingsBasedOnPerformance() {
    Platform::Host* host = Platform::Host::Current();
    if (!host) return;
    host->Device().targetFrameRate = TargetFrameRate;
    SetQualitySettings(host->Device().graphicsMemoryMB > HighQualityMemoryMB ? QualityLevel::High : QualityLevel::Low);
    const float inches = ScreenTool::GetScreenDiagonalInches();
    ScreenTool::SetResolutionKeepAspect(inches < SmallScreenInches ? SmallScreenWidth : LargeScreenWidth);
}

void DevicePerformanceUtil::SetQualitySettings(QualityLevel qualityLevel) {
    // The int32_t overload casts unchecked, so a value such as 2 gets this far and is dropped
    // before it is stored.
    if (qualityLevel != QualityLevel::Low && qualityLevel != QualityLevel::High) return;
    CurrentQualityLevel = qualityLevel;
    if (Platform::Host* host = Platform::Host::Current()) host->Device().qualityLevel = static_cast<int32_t>(qualityLevel);
}

}  // namespace QXGame
