/*
 * Passes both objects unchanged to the platform's relative-bounds calculation and returns its
 * result.
 */
#include "core/tools/BoundsTool.h"

#include "platform/ui/RectTransform.h"

namespace QXGame {

Platform::Bounds BoundsTool::GetBounds(const Platform::GameObject* root, const Platform::GameObject* child) {
    return Platform::CalculateRelativeRectBounds(root, child);
}

}  // namespace QXGame
