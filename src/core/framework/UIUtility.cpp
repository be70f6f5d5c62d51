/*
 * Computes anchored positions for rows, columns and centred grids and writes them to the
 * rectangles. Rows and columns walk their items with a cursor that moves on by each placed item's
 * size plus the gap. An item's anchors decide where its coordinates are measured from, so anchors
 * and position have to change together. The grid calculates its positions from a template cell
 * first and applies them afterwards, while text fitting changes only a rectangle's size.
 */
#include "core/framework/UIUtility.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/UIText.h"

namespace QXGame {

using Platform::RectTransform;
using Platform::Vec2;

namespace {
bool ActiveSelf(const RectTransform* r) { return r && r->gameObject() && r->gameObject()->ActiveSelf(); }

// An item as the row and the column read it, its anchors first set to the top-left.
struct Item {
    float w, h, px, py;
};
// Both anchors on one point make sizeDelta the item's full size, not a difference from a stretched
// one. Cases that measure from elsewhere move both anchors again, still to a single point.
Item TakeItem(RectTransform& r) {
    r.anchorMin = r.anchorMax = {0.0f, 1.0f};
    return {r.sizeDelta.x, r.sizeDelta.y, r.pivot.x, r.pivot.y};
}
}  // namespace

void UIUtility::Horizontal(const std::vector<RectTransform*>& rectTransforms, const RectTransform* parent,
                           TextAnchor anchor, float space, UIBorder border) {
    // Every active item adds a gap, so one is taken off up front. Widths 100 and 50 with space 10
    // and no border give -10 + 110 + 60 = 160, and a centred row starts at -80.
    float total = border.x + border.z - space;
    for (const RectTransform* r : rectTransforms)
        if (ActiveSelf(r)) total += r->GetRect().width + space;
    float cursor = (anchor == TextAnchor::UpperCenter || anchor == TextAnchor::MiddleCenter) ? -total / 2.0f : border.x;
    const float parentHeight = parent ? parent->Size().y : 0.0f;
    for (RectTransform* r : rectTransforms) {
        if (!ActiveSelf(r)) continue;
        const auto [w, h, px, py] = TakeItem(*r);
        Vec2 at{};
        float advance = w + space;
        switch (anchor) {
            case TextAnchor::UpperLeft: at = {cursor + px * w, -h * py - border.y}; break;
            case TextAnchor::UpperCenter:
                r->anchorMin = r->anchorMax = {0.5f, 1.0f};
                at = {cursor + (1.0f - px) * w, -h * py};
                break;
            case TextAnchor::MiddleLeft: at = {cursor + px * w, -(parentHeight - h) / 2.0f - h * (1.0f - py)}; break;
            case TextAnchor::MiddleCenter:
                r->anchorMin = r->anchorMax = {0.5f, 0.5f};
                at = {cursor + (1.0f - px) * w, 0.0f};
                break;
            // Taking off total makes the row end border.z before the parent's right edge. Widths
            // 100 and 50, space 10 and border.z 20 make total 180: the left edges land at -180 and
            // -70, the last right edge at -20.
            case TextAnchor::MiddleRight:
                r->anchorMin = r->anchorMax = {1.0f, 0.5f};
                at = {cursor + px * w - total, 0.0f};
                advance = r->GetRect().width + space;
                break;
            case TextAnchor::LowerLeft:
                r->anchorMin = r->anchorMax = {0.0f, 0.0f};
                at = {cursor + px * w, h * py};
                break;
            default:
                // No row is laid out by this anchor: top-left at the origin, the cursor stays.
                advance = 0.0f;
                break;
        }
        r->SetAnchoredPosition(at);
        cursor += advance;
    }
}

void UIUtility::Vertical(const std::vector<RectTransform*>& rectTransforms, const RectTransform* parent,
                         TextAnchor anchor, float space) {
    (void)parent;
    float cursor = 0.0f;
    if (anchor == TextAnchor::MiddleLeft || anchor == TextAnchor::MiddleCenter) {
        float sum = 0.0f;
        for (size_t i = 0; i < rectTransforms.size(); ++i) {
            if (!ActiveSelf(rectTransforms[i])) continue;
            sum += rectTransforms[i]->sizeDelta.y + (i == 0 ? 0.0f : space);
        }
        // Half the column lies above the anchor. Heights 40 and 60 with space 10 sum to 110, so
        // the cursor starts at -55 and items with centred pivots sit at y 35 and -25.
        cursor = -sum / 2.0f;
    }
    for (RectTransform* r : rectTransforms) {
        if (!ActiveSelf(r)) continue;
        const auto [w, h, px, py] = TakeItem(*r);
        Vec2 at{};
        float advance = h + space;
        switch (anchor) {
            case TextAnchor::UpperLeft: at = {px * w, -cursor - h * (1.0f - py)}; break;
            case TextAnchor::UpperCenter:
                r->anchorMin = r->anchorMax = {0.5f, 1.0f};
                at = {0.0f, -cursor - h * (1.0f - py)};
                break;
            case TextAnchor::UpperRight:
                r->anchorMin = r->anchorMax = {1.0f, 1.0f};
                at = {-(1.0f - px) * w, -cursor - h * (1.0f - py)};
                break;
            case TextAnchor::MiddleCenter:
                r->anchorMin = r->anchorMax = {0.5f, 0.5f};
                at = {0.0f, -cursor - h * (1.0f - py)};
                break;
            // For the lower anchors the cursor is added instead of subtracted: the column grows
            // upward and the first item is the lowest.
            case TextAnchor::LowerCenter:
                r->anchorMin = r->anchorMax = {0.5f, 0.0f};
                at = {0.0f, cursor + h * (1.0f - py)};
                break;
            case TextAnchor::LowerRight:
                r->anchorMin = r->anchorMax = {1.0f, 0.0f};
                at = {-(1.0f - px) * w, cursor + h * py};
                break;
            default:
                advance = 0.0f;
                break;
        }
        r->SetAnchoredPosition(at);
        if (auto* o = r->gameObject()) {
            Platform::Vec3 p = o->LocalPosition();
            p.z = 0.0f;
            o->SetLocalPosition(p);
        }
        cursor += advance;
    }
}

std::vector<Vec2> UIUtility::GridData(const RectTransform* parent, const RectTransform& tempCell, int32_t totalCount,
                                      Vec2 space, UIBorder border, std::optional<Vec2> count) {
    const float sx = space.x, sy = space.y;
    const float W = parent ? parent->Size().x : 0.0f;
    const float cw = tempCell.sizeDelta.x, ch = tempCell.sizeDelta.y;
    const float px = tempCell.pivot.x, py = tempCell.pivot.y;
    int32_t columns = 0;
    if (count && count->x > 0.0f) {
        columns = static_cast<int32_t>(count->x);
    } else {
        // The extra sx makes up for the gap the last column does not need: width 320, cells of 100
        // and spacing 10 give 330 / 110 = 3 columns.
        const float divisor = sx + cw;
        // A cell of no width (with no spacing) leaves nothing to divide by: one column.
        columns = divisor > 0.0f ? static_cast<int32_t>(std::floor((W - (border.x + border.z) + sx) / divisor)) : 1;
    }
    std::vector<Vec2> out;
    if (totalCount <= 0) return out;
    // A parent narrower than one cell, or a count below 1, yields no columns; raising that to one
    // keeps the divisions below valid.
    const int32_t cols = columns > 1 ? columns : 1;
    const int32_t rows = (totalCount + cols - 1) / cols;
    const float blockHeight = ch * static_cast<float>(rows) + sy * static_cast<float>(rows - 1);
    out.reserve(static_cast<size_t>(totalCount));
    for (int32_t i = 0; i < totalCount; ++i) {
        const int32_t row = i / cols;
        const int32_t col = i - row * cols;
        // A short last row is centred by its own width. Seven cells of 100 by 40 with centred
        // pivots, spacing 10 and three columns: full rows have x -110, 0 and 110, the seventh cell
        // x 0, and the rows y 50, 0 and -50.
        const int32_t n = std::min(cols, totalCount - row * cols);
        const float rowWidth = cw * static_cast<float>(n) + sx * static_cast<float>(n - 1);
        out.push_back({border.x + cw * px + static_cast<float>(col) * (cw + sx) - rowWidth / 2.0f,
                       blockHeight / 2.0f - ch * (1.0f - py) - static_cast<float>(row) * (ch + sy) - border.y});
    }
    return out;
}

void UIUtility::PlaceGrid(const std::vector<RectTransform*>& rects, const RectTransform* parent, Vec2 space,
                          UIBorder border, std::optional<Vec2> count) {
    if (rects.empty()) return;
    // The first rectangle's size and pivot stand for all of them, so the cells should be alike. No
    // entry may be null here.
    const std::vector<Vec2> positions =
        GridData(parent, *rects.front(), static_cast<int32_t>(rects.size()), space, border, count);
    for (size_t i = 0; i < rects.size() && i < positions.size(); ++i) {
        rects[i]->anchorMin = rects[i]->anchorMax = {0.5f, 0.5f};
        rects[i]->SetAnchoredPosition(positions[i]);
    }
}

void UIUtility::ContentSize(RectTransform& rect, int32_t axis, Platform::ContentSizeFitter::FitMode fitMode) {
    const auto* text = rect.GetComponent<Platform::Text>();
    float size = 0.0f;
    // Text height depends on the current width, so fit axis 0 before axis 1. Without a text the
    // size stays 0.
    if (fitMode != Platform::ContentSizeFitter::FitMode::MinSize && text)
        size = axis == 0 ? text->PreferredWidth() : text->PreferredHeightForWidth(rect.Size().x);
    // With the anchors kept: the stretch between them stays, sizeDelta takes the rest.
    const Vec2 stretch = rect.Size() - rect.sizeDelta;
    if (axis == 0)
        rect.sizeDelta.x = size - stretch.x;
    else
        rect.sizeDelta.y = size - stretch.y;
}

}  // namespace QXGame
