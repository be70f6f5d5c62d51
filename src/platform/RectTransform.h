#pragma once
// The placement of a UI element: a size around a pivot, on top of the object's position and
// scale. The widget layer adds anchoring; the shared tools only need the rectangle.
#include "platform/Bounds.h"
#include "platform/SceneObject.h"
#include "platform/Vec.h"

namespace QXGame::Platform {

class RectTransform : public Component {
public:
    Vec2 sizeDelta;
    // Where the object's position sits inside the rectangle, 0..1 per axis (0.5: centre).
    Vec2 pivot{0.5f, 0.5f};

    // The rectangle in the object's local space.
    Rect GetRect() const {
        return {-pivot.x * sizeDelta.x, -pivot.y * sizeDelta.y, sizeDelta.x, sizeDelta.y};
    }
};

// The bounds of `child`'s rectangle in `root`'s local space (the child's own rectangle; its
// descendants are not added in). Zero bounds when either is missing or the child has no rectangle.
Bounds CalculateRelativeRectBounds(const GameObject* root, const GameObject* child);

}  // namespace QXGame::Platform
