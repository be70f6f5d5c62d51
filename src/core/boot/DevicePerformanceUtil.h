#pragma once
// Device-dependent settings applied once at launch (and the quality switch of the developer
// panel): frame rate, rendering quality by graphics memory, and a lower rendering width on
// small displays, where the full native width costs battery for no visible gain.
#include <cstdint>

namespace QXGame {

enum class QualityLevel : int32_t { Low = 0, High = 1 };

class DevicePerformanceUtil {
public:
    static constexpr int32_t TargetFrameRate = 60;
    // More than this much graphics memory gets High quality; exactly this much is still Low.
    static constexpr int32_t HighQualityMemoryMB = 800;
    // Displays with a diagonal below this many inches render 750 pixels wide, the others 1280.
    static constexpr float SmallScreenInches = 7.0f;
    static constexpr int32_t SmallScreenWidth = 750;
    static constexpr int32_t LargeScreenWidth = 1280;

    // The quality level last applied.
    static inline QualityLevel CurrentQualityLevel = QualityLevel::Low;

    // Frame rate, quality by graphics memory, resolution by display size.
    static void ModifySettingsBasedOnPerformance();
    // Stores and applies Low (0) or High (1); any other value is ignored.
    static void SetQualitySettings(QualityLevel qualityLevel);
    static void SetQualitySettings(int32_t qualityLevel) { SetQualitySettings(static_cast<QualityLevel>(qualityLevel)); }
};

}  // namespace QXGame
