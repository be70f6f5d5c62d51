/*
 * Measures how far a UI rectangle sticks out of an area, each axis on its own, and reports the
 * shift that brings it back.
 */
#include "core/tools/CUtilityUGUITools.h"

#include "platform/ui/RectTransform.h"

namespace QXGame::CUtility::UGUITools {

namespace {
// The engine's vector equality: closer than 1e-5.
constexpr float kVectorEpsilon = 1e-5f;

// The minimum edge is tested first and wins when both stick out. With areaMin -50 and areaSize
// 100, bounds -60 to 20 give +10, and bounds 30 to 70 give -20.
float Correction(float areaMin, float areaSize, float boundsMin, float boundsMax) {
    if (areaMin > boundsMin) return areaMin - boundsMin;
    const float half = areaSize * 0.5f;
    if (boundsMax > half) return -(boundsMax - half);
    return 0.0f;
}
}  // namespace

bool UIInScreen(const Platform::GameObject& target, const Platform::Rect& area, const Platform::GameObject& root,
                Platform::Vec2& offset) {
    const Platform::Bounds bounds = Platform::CalculateRelativeRectBounds(&root, &target);
    const Platform::Vec3 min = bounds.Min();
    const Platform::Vec3 max = bounds.Max();
    offset = {Correction(area.x, area.width, min.x, max.x), Correction(area.y, area.height, min.y, max.y)};
    return offset.x * offset.x + offset.y * offset.y < kVectorEpsilon * kVectorEpsilon;
}

}  // namespace QXGame::CUtility::UGUITools
