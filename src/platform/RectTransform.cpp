/*
 * Measures a child's rectangle in another object's local space by carrying its four corners
 * through world space and taking their smallest and largest coordinates.
 */
#include "platform/RectTransform.h"

#include <algorithm>

#include "platform/Placement.h"

namespace QXGame::Platform {

Bounds CalculateRelativeRectBounds(const GameObject* root, const GameObject* child) {
    if (!root || !child) return {};
    const auto* rect = child->GetComponent<RectTransform>();
    if (!rect) return {};
    const Rect r = rect->GetRect();
    const Vec3 corners[] = {{r.x, r.y, 0.0f}, {r.XMax(), r.y, 0.0f}, {r.x, r.YMax(), 0.0f}, {r.XMax(), r.YMax(), 0.0f}};
    Vec3 min{}, max{};
    for (size_t i = 0; i < 4; ++i) {
        const Vec3 p = InverseTransformPoint(*root, TransformPoint(*child, corners[i]));
        // The first corner seeds both ends. Starting from zero would pull the origin in: x from 5
        // to 8 would become 0 to 8.
        if (i == 0) {
            min = max = p;
            continue;
        }
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
    return Bounds::FromMinMax(min, max);
}

}  // namespace QXGame::Platform
