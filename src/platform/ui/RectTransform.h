#pragma once
// The placement of a UI element: a size around a pivot, on top of the object's position and
// scale, anchored in its parent's rectangle. Anchors that meet (the default, both at the
// centre) give a fixed size of sizeDelta; anchors apart stretch the element with its parent.
//
// The anchored position is the object's local position measured from the anchor reference
// point in the parent's rectangle (for the default anchors under a centred parent, the local
// position itself). It is not stored apart: it reads and writes the local position.
#include "platform/scene/Bounds.h"
#include "platform/kernel/SceneObject.h"
#include "platform/kernel/Vec.h"

namespace QXGame::Platform {

class RectTransform : public Component {
public:
    Vec2 sizeDelta;
    // Where the object's position sits inside the rectangle, 0..1 per axis (0.5: centre).
    Vec2 pivot{0.5f, 0.5f};
    // Corners of the element in the parent's rectangle, 0..1 per axis.
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};

    // The rectangle's size: sizeDelta plus the stretch between the anchors.
    Vec2 Size() const;
    // The rectangle in the object's local space.
    Rect GetRect() const {
        const Vec2 size = Size();
        return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    }

    Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(Vec2 position);

    // Anchors 0..1, anchored position 0, size delta 0: the element covers its parent.
    void Stretch();

private:
    // Where the anchored position is measured from, in the parent's local space.
    Vec2 AnchorReference() const;
};

// The anchored position of a node: its RectTransform's, or its local x, y without one.
Vec2 GetAnchoredPosition(const GameObject& node);
void SetAnchoredPosition(GameObject& node, Vec2 position);

// The bounds of `child`'s rectangle in `root`'s local space (the child's own rectangle; its
// descendants are not added in). Zero bounds when either is missing or the child has no rectangle.
Bounds CalculateRelativeRectBounds(const GameObject* root, const GameObject* child);

}  // namespace QXGame::Platform
