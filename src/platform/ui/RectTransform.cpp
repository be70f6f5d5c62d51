/*
 * Works out a UI element's rectangle and anchored position from its parent at each call, keeping
 * no cached result. The size feeds the parent's rectangle, the anchors and pivot pick a reference
 * point in it, and the anchored position is the local position less that point. So resizing the
 * parent or moving the anchors can change the anchored position read back while the local position
 * stays put.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/scene/Placement.h"

namespace QXGame::Platform {

namespace {
const RectTransform* ParentRect(const Component& c) {
    const GameObject* parent = c.gameObject() ? c.gameObject()->Parent() : nullptr;
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}
}  // namespace

Vec2 RectTransform::Size() const {
    Vec2 size = sizeDelta;
    // Meeting anchors end the climb through the parents here, since only anchors apart depend on
    // the parent's size.
    if (anchorMin == anchorMax) return size;
    if (const RectTransform* parent = ParentRect(*this)) {
        const Vec2 parentSize = parent->Size();
        // With a parent 200 wide, anchors at 0.25 and 0.75 and a sizeDelta of -20, the width is
        // 200 * 0.5 - 20 = 80.
        size.x += parentSize.x * (anchorMax.x - anchorMin.x);
        size.y += parentSize.y * (anchorMax.y - anchorMin.y);
    }
    return size;
}

Vec2 RectTransform::AnchorReference() const {
    const RectTransform* parent = ParentRect(*this);
    if (!parent) return {};
    const Rect r = parent->GetRect();
    // The pivot picks the point between the anchors: 0.2 and 0.6 with pivot 0.5 give 0.4 of the
    // parent's width.
    const float ax = anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x;
    const float ay = anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y;
    return {r.x + r.width * ax, r.y + r.height * ay};
}

Vec2 RectTransform::AnchoredPosition() const {
    if (!gameObject()) return {};
    const Vec3& local = gameObject()->LocalPosition();
    const Vec2 ref = AnchorReference();
    return {local.x - ref.x, local.y - ref.y};
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
    if (!gameObject()) return;
    const Vec2 ref = AnchorReference();
    Vec3 local = gameObject()->LocalPosition();
    local.x = ref.x + position.x;
    local.y = ref.y + position.y;
    gameObject()->SetLocalPosition(local);
}

void RectTransform::Stretch() {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    sizeDelta = {};
    // Comes after the anchors are set, because the reference point is computed from them.
    SetAnchoredPosition({});
}

Vec2 GetAnchoredPosition(const GameObject& node) {
    if (const auto* rect = node.GetComponent<RectTransform>()) return rect->AnchoredPosition();
    return {node.LocalPosition().x, node.LocalPosition().y};
}

void SetAnchoredPosition(GameObject& node, Vec2 position) {
    if (auto* rect = node.GetComponent<RectTransform>()) {
        rect->SetAnchoredPosition(position);
        return;
    }
    node.SetLocalPosition({position.x, position.y, node.LocalPosition().z});
}

Bounds CalculateRelativeRectBounds(const GameObject* root, const GameObject* child) {
    if (!root || !child) return {};
    const auto* rect = child->GetComponent<RectTransform>();
    if (!rect) return {};
    const Rect r = rect->GetRect();
    const Vec3 corners[] = {{r.x, r.y, 0.0f}, {r.XMax(), r.y, 0.0f}, {r.x, r.YMax(), 0.0f}, {r.XMax(), r.YMax(), 0.0f}};
    Vec3 min{}, max{};
    for (size_t i = 0; i < 4; ++i) {
        const Vec3 p = InverseTransformPoint(*root, TransformPoint(*child, corners[i]));
        // The first corner seeds both ends; starting from zero would pull the origin into the
        // bounds.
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
