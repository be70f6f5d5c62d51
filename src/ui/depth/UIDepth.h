#pragma once
// Drawing depth inside a form. Every form has its own canvas ordered by the form layer; what a
// form holds besides plain widgets (particles, sprite renderers, a nested canvas that must sit
// above its siblings) is not ordered by that canvas, so these components order it relative to the
// nearest canvas above them:
//   - UIDepth: gives its node (isUI: a canvas of its own; else every renderer of its subtree and
//     the first sprite mask's range) the canvas order plus an offset.
//   - UIEffectDepth: renumbers the renderers of its subtree into consecutive orders around the
//     canvas order, keeping the authored order: authored orders below 0 stay below the canvas.
// Both apply themselves when they start. They follow their form: when the form layer moves the
// form (another form opened above or below it), the next LateUpdate applies the new order.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/kernel/SceneObject.h"
#include "platform/scene/Renderer.h"

namespace QXGame {

// The sorting order of the nearest canvas on the ancestors of `node` (the node itself not
// included), or none.
std::optional<int32_t> AncestorCanvasOrder(const Platform::GameObject& node);

class UIDepth : public Platform::Component {
public:
    // The offset from the canvas above (from the layout).
    int32_t sortingOrder = 0;
    bool isUI = true;

    int32_t SortingOrderId() const { return sortingOrder; }
    // A new value is stored and applied at once; the current value changes nothing.
    void SetSortingOrderId(int32_t value);
    bool IsRefreshed() const { return isRefresh; }

    void Refresh();

protected:
    void Start() override { Refresh(); }
    void LateUpdate() override;

private:
    int32_t BaseOrder() const;
    bool isRefresh = false;
    int32_t _appliedBase = 0;
};

class UIEffectDepth : public Platform::Component {
public:
    int32_t m_ManualDepth = 0;

    // Collects the shown renderers of the subtree, takes the canvas order above, sorts.
    void Refresh();
    void AutoSorting();
    // Sorts again with the authored orders lowered by `manualDepth`.
    void ManualDepth(int32_t manualDepth);

    int32_t BaseDepth() const { return baseDepth; }
    const std::vector<Platform::ComponentRef<Platform::Renderer>>& Renderers() const { return renderers; }

protected:
    void Start() override { Refresh(); }
    void LateUpdate() override;

private:
    std::vector<Platform::ComponentRef<Platform::Renderer>> renderers;
    // The orders the renderers had when collected: every sorting starts from these, so sorting
    // twice (a new manual depth, the form moved) cannot lift renderers authored below the canvas
    // above it.
    std::vector<int32_t> _authoredOrders;
    int32_t baseDepth = 0;
};

}  // namespace QXGame
