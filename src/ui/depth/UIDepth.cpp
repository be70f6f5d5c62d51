/*
 * Places renderers and nested canvases relative to the nearest canvas above them. Both components
 * read that canvas's order through AncestorCanvasOrder, write orders derived from it, and remember
 * the value they used. LateUpdate compares the remembered value with the current one and rewrites
 * the orders when they differ, so a moved form needs no notification.
 */
#include "ui/depth/UIDepth.h"

#include <algorithm>
#include <numeric>

#include "platform/ui/UICanvas.h"

namespace QXGame {

using Platform::Canvas;
using Platform::GameObject;
using Platform::Renderer;
using Platform::SpriteMask;

// The search starts at the parent because UIDepth puts a canvas on its own node. Counting that one
// would feed the result back in: offset 5 under 100 would give 105, then 110.
std::optional<int32_t> AncestorCanvasOrder(const GameObject& node) {
    const GameObject* parent = node.Parent();
    const Canvas* canvas = parent ? parent->GetComponentInParent<Canvas>() : nullptr;
    if (!canvas) return std::nullopt;
    return canvas->EffectiveSortingOrder();
}

// ---- UIDepth ----

void UIDepth::SetSortingOrderId(int32_t value) {
    if (value == sortingOrder) return;
    sortingOrder = value;
    Refresh();
}

int32_t UIDepth::BaseOrder() const {
    const auto above = AncestorCanvasOrder(*gameObject());
    return above ? *above + sortingOrder : sortingOrder;
}

void UIDepth::Refresh() {
    GameObject* node = gameObject();
    if (!node) return;
    const int32_t base = BaseOrder();
    if (isUI) {
        Canvas* canvas = node->GetComponent<Canvas>();
        if (!canvas) canvas = node->AddComponent<Canvas>();
        canvas->overrideSorting = true;
        canvas->sortingOrder = base;
    } else {
        // Inactive renderers are included, so one shown later already has its order.
        for (Renderer* r : node->GetComponentsInChildren<Renderer>(true)) r->sortingOrder = base;
        if (auto* mask = node->GetComponentInChildren<SpriteMask>(true)) {
            mask->isCustomRangeActive = true;
            mask->frontSortingOrder = base + 1;
            mask->backSortingOrder = base - 1;
        }
    }
    _appliedBase = base;
    isRefresh = true;
}

void UIDepth::LateUpdate() {
    if (isRefresh && BaseOrder() != _appliedBase) Refresh();
}

// ---- UIEffectDepth ----

void UIEffectDepth::Refresh() {
    // The two lists are parallel by index, and AutoSorting relies on that. The orders are read as
    // they stand at this moment.
    GameObject* node = gameObject();
    if (!node) return;
    renderers.clear();
    _authoredOrders.clear();
    for (Renderer* r : node->GetComponentsInChildren<Renderer>(false)) {
        if (!r->IsVisible()) continue;
        renderers.emplace_back(r);
        _authoredOrders.push_back(r->sortingOrder);
    }
    if (const auto above = AncestorCanvasOrder(*node)) baseDepth = *above;
    AutoSorting();
}

// Equal authored orders share one assigned order, and baseDepth itself stays unassigned. With
// baseDepth 100, orders -2, -1, -1, 0, 3 become 98, 99, 99, 101, 102.
void UIEffectDepth::AutoSorting() {
    const size_t n = renderers.size();
    std::vector<int32_t> orders(n);
    for (size_t i = 0; i < n; ++i) orders[i] = _authoredOrders[i] - m_ManualDepth;
    std::vector<size_t> byOrder(n);
    std::iota(byOrder.begin(), byOrder.end(), size_t{0});
    std::stable_sort(byOrder.begin(), byOrder.end(), [&](size_t a, size_t b) { return orders[a] < orders[b]; });

    int32_t negativeGroups = 0;
    for (size_t i = 0; i < n; ++i) {
        const int32_t o = orders[byOrder[i]];
        if (o < 0 && (i == 0 || orders[byOrder[i - 1]] != o)) ++negativeGroups;
    }
    int32_t below = baseDepth - negativeGroups;
    int32_t above = baseDepth + 1;
    int32_t assigned = 0;
    for (size_t i = 0; i < n; ++i) {
        const int32_t o = orders[byOrder[i]];
        const bool newGroup = i == 0 || orders[byOrder[i - 1]] != o;
        if (newGroup) assigned = o < 0 ? below++ : above++;
        if (Renderer* r = renderers[byOrder[i]].Get()) r->sortingOrder = assigned;
    }
}

void UIEffectDepth::ManualDepth(int32_t manualDepth) {
    m_ManualDepth = manualDepth;
    AutoSorting();
}

// Before Start nothing has been collected. Without a canvas above, the last baseDepth stays.
void UIEffectDepth::LateUpdate() {
    if (!HasStarted() || !gameObject()) return;
    const auto above = AncestorCanvasOrder(*gameObject());
    if (above && *above != baseDepth) {
        baseDepth = *above;
        AutoSorting();
    }
}

}  // namespace QXGame
