/*
 * Keeps an ordered list of children and computes where each one goes along a row or column, then
 * puts it there at once or tweens it. The short Refresh forms end in the long one, which measures
 * the counted children, walks the list with a running offset, sizes the group's own rectangle and
 * then applies the moves. Counts decides which children take part, both in placing and in the
 * index functions. Changing the list or the settings moves nothing until a Refresh is called.
 */
#include "ui/widgets/LayoutGroupNew.h"

#include <algorithm>

#include "platform/ui/RectTransform.h"
#include "platform/ui/TweenShortcuts.h"

namespace QXGame {

using Platform::RectTransform;
using Platform::Vec2;

void LayoutGroupNew::Awake() {
    if (const auto* own = GetComponent<RectTransform>()) size = own->Size();
}

// ---- the managed list ----

void LayoutGroupNew::AddRectTransform(RectTransform* rect) {
    if (rect) rectTransforms.emplace_back(rect);
}

void LayoutGroupNew::InsertRectTransform(int i, RectTransform* rect) {
    if (!rect) return;
    if (i < 0) i = 0;
    if (i >= static_cast<int>(rectTransforms.size())) {
        rectTransforms.emplace_back(rect);
        return;
    }
    rectTransforms.insert(rectTransforms.begin() + i, Platform::ComponentRef<RectTransform>(rect));
}

// An entry that resolves to null never counts, even with `ignore`. An inactive child counts when
// inactive ones are not being ignored, when `ignore` is set, or when it is `keep`, which lets
// Refresh place a child that is still hidden.
bool LayoutGroupNew::Counts(const RectTransform* rect, bool ignore, const RectTransform* keep) const {
    if (!rect) return false;
    if (!ignoreInactiveObjects || ignore || rect == keep) return true;
    return rect->gameObject()->ActiveSelf();
}

// With inactive children ignored and a list of A, B (inactive), C, counted index 1 gives list
// index 2.
int LayoutGroupNew::ListIndexOf(int counted, bool ignore) const {
    int n = 0;
    for (size_t i = 0; i < rectTransforms.size(); ++i) {
        if (!Counts(rectTransforms[i].Get(), ignore)) continue;
        if (n == counted) return static_cast<int>(i);
        ++n;
    }
    return -1;
}

void LayoutGroupNew::InsertRectTransform(int i, int tempIndex, bool ignore) {
    const int fromIndex = ListIndexOf(tempIndex, ignore);
    if (fromIndex < 0) return;
    RectTransform* rect = rectTransforms[static_cast<size_t>(fromIndex)].Get();
    rectTransforms.erase(rectTransforms.begin() + fromIndex);
    // Looked up after the erase, so i is the place the child ends up in: moving 0 to 2 in A B C D
    // leaves B C D, inserts before D and gives B C A D. An i that matches no counted child,
    // negative ones included, appends.
    const int at = ListIndexOf(i, ignore);
    InsertRectTransform(at < 0 ? static_cast<int>(rectTransforms.size()) : at, rect);
}

void LayoutGroupNew::RemoveRectTransform(RectTransform* rect) {
    auto it = std::find_if(rectTransforms.begin(), rectTransforms.end(),
                           [rect](const Platform::ComponentRef<RectTransform>& r) { return r.Get() == rect; });
    // Only the first match goes; a child that was added twice stays in the list once.
    if (it != rectTransforms.end()) rectTransforms.erase(it);
}

void LayoutGroupNew::RemoveAtRectTransform(int i) {
    if (i >= 0 && i < static_cast<int>(rectTransforms.size())) rectTransforms.erase(rectTransforms.begin() + i);
}

bool LayoutGroupNew::CheckRectTransform(const RectTransform* rect) const {
    return rect && std::any_of(rectTransforms.begin(), rectTransforms.end(),
                               [rect](const Platform::ComponentRef<RectTransform>& r) { return r.Get() == rect; });
}

int LayoutGroupNew::GetRectTransformIndex(const RectTransform* rect, bool ignore) const {
    int n = 0;
    for (const auto& ref : rectTransforms) {
        const RectTransform* r = ref.Get();
        // The skip comes before the comparison, so a managed child that is not counted also gives
        // -1.
        if (!Counts(r, ignore)) continue;
        if (r == rect) return n;
        ++n;
    }
    return -1;
}

void LayoutGroupNew::SetAnimData(float newDuration, Platform::Ease ease, bool useDelay, float newDelayDuration) {
    duration = newDuration;
    animEaseType = ease;
    delay = useDelay;
    delayDuration = newDelayDuration;
}

// ---- placing ----

namespace {

// One anchor serves as both anchorMin and anchorMax, so the child hangs from a single point and
// keeps its own size.
struct Placement {
    Vec2 anchor;
    Vec2 pivot;
    bool placed = true;
};

bool Horizontal(LayoutGroupNewType t) { return t == LayoutGroupNewType::Horizontal; }

// Where a child is anchored and pivoted for the alignment; placed false: put at (0, 0).
Placement PlacementOf(LayoutGroupNewType type, TextAnchor a) {
    // In a row the pivot's x is 0 for each placed alignment, so the running offset is the child's
    // left edge even when the row is centred.
    if (Horizontal(type)) {
        switch (a) {
            case TextAnchor::UpperLeft: return {{0.0f, 1.0f}, {0.0f, 1.0f}};
            case TextAnchor::UpperCenter: return {{0.5f, 1.0f}, {0.0f, 1.0f}};
            case TextAnchor::MiddleLeft: return {{0.0f, 0.5f}, {0.0f, 0.5f}};
            case TextAnchor::MiddleCenter: return {{0.5f, 0.5f}, {0.0f, 0.5f}};
            case TextAnchor::LowerLeft: return {{0.0f, 0.0f}, {0.0f, 0.0f}};
            default: return {{}, {}, false};
        }
    }
    switch (a) {
        case TextAnchor::UpperLeft: return {{0.0f, 1.0f}, {0.0f, 1.0f}};
        case TextAnchor::UpperCenter: return {{0.5f, 1.0f}, {0.5f, 1.0f}};
        case TextAnchor::UpperRight: return {{1.0f, 1.0f}, {1.0f, 1.0f}};
        // The pivot is the top edge although the anchor is the middle, because the column is laid
        // out downwards from half its length above the centre.
        case TextAnchor::MiddleCenter: return {{0.5f, 0.5f}, {0.5f, 1.0f}};
        case TextAnchor::LowerRight: return {{1.0f, 0.0f}, {1.0f, 0.0f}};
        default: return {{}, {}, false};
    }
}

bool Centred(TextAnchor a) { return a == TextAnchor::UpperCenter || a == TextAnchor::MiddleCenter; }

}  // namespace

void LayoutGroupNew::Refresh(int from, int to, bool anim, Callback animCompleteCB, RectTransform* ignoreRect,
                             float tempDuration, bool isSequenceCallback) {
    if (sequence.IsActive()) sequence.Kill(isSequenceCallback);
    sequence = {};
    if (layoutGroupType == LayoutGroupNewType::Grid) {
        // Nothing is placed, but the callback still runs so that a caller waiting for it goes on.
        if (animCompleteCB) animCompleteCB();
        return;
    }
    const bool horizontal = Horizontal(layoutGroupType);
    const TextAnchor a = m_ChildAlignment;
    // The room the counted children take along the axis, with their gaps.
    totalLength = 0.0f;
    int counted = 0;
    for (const auto& ref : rectTransforms) {
        const RectTransform* r = ref.Get();
        // Measured over the whole list, not just `from` to `to`, so a partial refresh centres the
        // group on its full length.
        if (!Counts(r, false, ignoreRect)) continue;
        const Vec2 s = r->Size();
        totalLength += horizontal ? s.x : s.y;
        ++counted;
    }
    if (counted > 1) totalLength += space * static_cast<float>(counted - 1);

    float run = horizontal ? left : (a == TextAnchor::LowerRight ? bottom : top);
    // A centred run starts half the length before the middle: two children 100 wide with a gap of
    // 20 make 220, so they start at -110 and 10. In a column UpperCenter is centred only across,
    // so it still starts at `top`.
    if (horizontal ? Centred(a) : a == TextAnchor::MiddleCenter) run = -totalLength / 2.0f;
    const Placement place = PlacementOf(layoutGroupType, a);

    struct Move {
        RectTransform* rect;
        Vec2 to;
        bool now;
    };
    std::vector<Move> moves;
    for (size_t i = 0; i < rectTransforms.size(); ++i) {
        RectTransform* r = rectTransforms[i].Get();
        if (!Counts(r, false, ignoreRect)) continue;
        const Vec2 s = r->Size();
        const float along = horizontal ? s.x : s.y;
        const int index = static_cast<int>(i);
        // `from` and `to` are plain list indices, with uncounted children included.
        if (index >= from && index < to) {
            Vec2 target{};
            if (place.placed) {
                // Anchors and pivot change at once even when animating; only the position is
                // tweened.
                r->anchorMin = place.anchor;
                r->anchorMax = place.anchor;
                r->pivot = place.pivot;
                if (horizontal) {
                    const float cross = a == TextAnchor::LowerLeft ? bottom
                                        : (a == TextAnchor::MiddleLeft || a == TextAnchor::MiddleCenter) ? 0.0f
                                                                                                         : -top;
                    target = {run, cross};
                } else {
                    const float cross = a == TextAnchor::UpperLeft    ? left
                                        : a == TextAnchor::UpperRight || a == TextAnchor::LowerRight ? -right
                                                                                                     : 0.0f;
                    // y grows upwards, so a column running down negates the offset: top 10, height
                    // 50 and gap 5 give -10, then -65. LowerRight climbs from the bottom and keeps
                    // the sign.
                    target = {cross, a == TextAnchor::LowerRight ? run : -run};
                }
            }
            moves.push_back({r, target, !anim || r == ignoreRect});
        }
        if (index < to) run += along + space;
    }
    if (horizontal) {
        currentWidth = run;
    } else {
        currentHeight = run;
    }
    // Sized before anything is put in place: anchored positions are read against this size.
    ContentSizeFitter();
    for (const Move& m : moves)
        if (m.now) m.rect->SetAnchoredPosition(m.to);
    // What is left is only what gets tweened, so a child already put in place takes no slot in the
    // staggered start times.
    std::erase_if(moves, [](const Move& m) { return m.now; });

    if (!anim) {
        if (animCompleteCB) animCompleteCB();
        return;
    }
    sequence = Platform::Tweens::NewSequence();
    const float seconds = tempDuration > 0.0f ? tempDuration : duration;
    const int n = static_cast<int>(moves.size());
    for (int k = 0; k < n; ++k) {
        // With three moves and a delayDuration of 0.1 the starts are 0, 0.1 and 0.2 s, or 0.2, 0.1
        // and 0 s when reversed. The moves overlap if they last longer than the delay.
        const int order = reverseDelay ? n - 1 - k : k;
        const float at = delay ? delayDuration * static_cast<float>(order) : 0.0f;
        sequence.Insert(at, Platform::Tweens::AnchorPos(*moves[static_cast<size_t>(k)].rect->gameObject(),
                                                        moves[static_cast<size_t>(k)].to, seconds)
                                .SetEase(animEaseType));
    }
    if (animCompleteCB) sequence.OnComplete(std::move(animCompleteCB));
}

void LayoutGroupNew::Refresh() { Refresh(0, static_cast<int>(rectTransforms.size())); }

void LayoutGroupNew::Refresh(bool anim, Callback cb) {
    Refresh(0, static_cast<int>(rectTransforms.size()), anim, std::move(cb));
}

void LayoutGroupNew::RefreshFrom(int from, bool anim) { Refresh(from, static_cast<int>(rectTransforms.size()), anim); }

// Always animates, and a tempDuration of 0 or less falls back to `duration`.
void LayoutGroupNew::Refresh(float tempDuration, Callback cb, bool isSequenceCallback) {
    Refresh(0, static_cast<int>(rectTransforms.size()), true, std::move(cb), nullptr, tempDuration, isSequenceCallback);
}

// The other children animate while `rect` goes straight to its place, and it takes room even if
// inactive.
void LayoutGroupNew::Refresh(RectTransform* rect) {
    Refresh(0, static_cast<int>(rectTransforms.size()), true, {}, rect);
}

void LayoutGroupNew::ChangePadding(float newTop, float newBottom) {
    top = newTop;
    bottom = newBottom;
    // Places everything without animation, which also ends a running sequence.
    Refresh();
}

// Uses the lengths left by the last Refresh and changes only the size along the layout axis.
// Alignments not listed here leave the size as it is.
void LayoutGroupNew::ContentSizeFitter() {
    if (!contentSizeFitter) return;
    auto* own = GetComponent<RectTransform>();
    if (!own) return;
    const TextAnchor a = m_ChildAlignment;
    if (layoutGroupType == LayoutGroupNewType::Horizontal) {
        if (a == TextAnchor::UpperLeft || a == TextAnchor::MiddleLeft || a == TextAnchor::LowerLeft) {
            // The running offset began at `left`, so only the far padding is added.
            own->sizeDelta.x = currentWidth + right;
        } else if (Centred(a)) {
            // A centred run began at a negative offset, so its end is not a length; the measured
            // total is used with both paddings: 220 with 10 and 10 gives 240.
            own->sizeDelta.x = totalLength + left + right;
        }
    } else if (layoutGroupType == LayoutGroupNewType::Vertical) {
        if (a == TextAnchor::UpperLeft || a == TextAnchor::UpperCenter || a == TextAnchor::UpperRight) {
            // UpperCenter belongs here and not with the centred case, since its column starts at
            // `top`, which currentHeight already includes.
            own->sizeDelta.y = currentHeight + bottom;
        } else if (a == TextAnchor::MiddleCenter) {
            own->sizeDelta.y = totalLength + top + bottom;
        }
    }
}

}  // namespace QXGame
