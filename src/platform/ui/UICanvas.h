#pragma once
// Canvases and what decides whether pointer input reaches an element:
// - Canvas: a drawing surface with a sorting order. A canvas nested in another draws with its
//   parent's order unless it overrides sorting. Elements belong to their nearest canvas.
// - GraphicRaycaster: on a canvas, lets pointer hits reach that canvas's elements. A canvas
//   without one (or with it switched off) is seen but cannot be clicked, nested ones included:
//   each canvas with its own sorting needs its own raycaster.
// - CanvasGroup: alpha, interactable and blocksRaycasts for a whole subtree; groups further up
//   count too unless a group ignores its parents.
#include "platform/kernel/SceneObject.h"

namespace QXGame::Platform {

class Canvas : public Component {
public:
    int sortingOrder = 0;
    bool overrideSorting = false;

    // The order it draws with: its own when it overrides sorting or has no canvas above,
    // else that of the canvas above.
    int EffectiveSortingOrder() const {
        if (overrideSorting) return sortingOrder;
        const Canvas* above = Above();
        return above ? above->EffectiveSortingOrder() : sortingOrder;
    }
    // The nearest canvas on an ancestor (this object not included), or nullptr.
    const Canvas* Above() const {
        const GameObject* o = gameObject() ? gameObject()->Parent() : nullptr;
        return o ? o->GetComponentInParent<Canvas>() : nullptr;
    }
    // The nearest canvas on `node` or its ancestors, or nullptr.
    static Canvas* Of(const GameObject& node) { return node.GetComponentInParent<Canvas>(); }
};

class GraphicRaycaster : public Component {};

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The alpha a node is shown with: the product of the enabled groups' alphas from the node up
    // (stopping after a group that ignores its parents).
    static float EffectiveAlpha(const GameObject& node);
};

inline float CanvasGroup::EffectiveAlpha(const GameObject& node) {
    float a = 1.0f;
    for (const GameObject* o = &node; o; o = o->Parent()) {
        const auto* group = o->GetComponent<CanvasGroup>();
        if (!group || !group->Enabled()) continue;
        a *= group->alpha;
        if (group->ignoreParentGroups) break;
    }
    return a;
}

}  // namespace QXGame::Platform
