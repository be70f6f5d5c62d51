#pragma once
// A layout group over a managed list of children: lines them up horizontally or vertically
// with padding and a gap, optionally animating them into place one after another, and can
// size its own rectangle to what it holds.
//
//   group->AddRectTransform(row);            // managed children, in order
//   group->Refresh(true, [] { ... });        // every child moves to its place; then the callback
//
// Placement (alignment -> where a child's leading edge rests):
//   horizontal: upper-left and lower-left from `left` rightwards under the top / over the bottom
//     padding, middle-left centred vertically; upper-centre and middle-centre centred as a whole;
//   vertical: upper-left, upper-centre, upper-right from `top` downwards, middle-centre centred
//     as a whole, lower-right from `bottom` upwards;
//   any other alignment puts the child at (0, 0). The Grid type places nothing.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/framework/UIUtility.h"
#include "platform/kernel/SceneObject.h"
#include "platform/kernel/Vec.h"
#include "platform/ui/Tween.h"
#include "platform/ui/TweenEase.h"

namespace QXGame {

namespace Platform {
class RectTransform;
}

enum class LayoutGroupNewType : int32_t { Horizontal = 0, Vertical = 1, Grid = 2 };


class LayoutGroupNew : public Platform::Component {
public:
    using Callback = std::function<void()>;

    LayoutGroupNewType layoutGroupType = LayoutGroupNewType::Horizontal;
    TextAnchor m_ChildAlignment = TextAnchor::UpperLeft;
    float top = 0.0f;
    float bottom = 0.0f;
    float left = 0.0f;
    float right = 0.0f;
    float space = 0.0f;
    bool contentSizeFitter = false;
    std::vector<Platform::ComponentRef<Platform::RectTransform>> rectTransforms;
    Platform::Vec2 size{};
    float currentHeight = 0.0f;
    float currentWidth = 0.0f;
    float duration = 0.5f;
    Platform::Ease animEaseType = Platform::Ease::InOutSine;
    bool delay = false;
    float delayDuration = 0.1f;
    bool reverseDelay = false;
    float totalLength = 0.0f;
    bool ignoreInactiveObjects = false;
    Platform::Sequence sequence;

    TextAnchor childAlignment() const { return m_ChildAlignment; }
    void childAlignment(TextAnchor a) { m_ChildAlignment = a; }

    // ---- the managed list ----
    void Clear() { rectTransforms.clear(); }
    void AddRectTransform(Platform::RectTransform* rect);
    // Appends when i is past the end.
    void InsertRectTransform(int i, Platform::RectTransform* rect);
    // Moves the child at tempIndex to i (indices among the shown children when inactive ones are
    // ignored, unless `ignore`).
    void InsertRectTransform(int i, int tempIndex, bool ignore = false);
    void RemoveRectTransform(Platform::RectTransform* rect);
    void RemoveAtRectTransform(int i);
    bool CheckRectTransform(const Platform::RectTransform* rect) const;
    // -1 when not managed; counted as InsertRectTransform counts.
    int GetRectTransformIndex(const Platform::RectTransform* rect, bool ignore = false) const;

    void SetAnimData(float newDuration, Platform::Ease ease, bool useDelay, float newDelayDuration);
    void SetReverseDelay(bool b) { reverseDelay = b; }
    void SetIgnoreInactiveObjects(bool b) { ignoreInactiveObjects = b; }

    // Places the children from `from` to `to` - 1 (those before only take their room). With
    // `anim` they move there in tempDuration (> 0) or `duration`, started delayDuration apart
    // when `delay` is on; `ignoreRect` is always put in place at once. The running sequence is
    // killed first (completed first with isSequenceCallback). `animCompleteCB` runs when the
    // moves end (at once without `anim`).
    void Refresh(int from, int to, bool anim = false, Callback animCompleteCB = {},
                 Platform::RectTransform* ignoreRect = nullptr, float tempDuration = 0.0f,
                 bool isSequenceCallback = false);
    void Refresh();
    void Refresh(bool anim, Callback cb = {});
    void RefreshFrom(int from, bool anim = false);
    void Refresh(float tempDuration, Callback cb, bool isSequenceCallback);
    void Refresh(Platform::RectTransform* rect);
    void OnPreloadRefreshHeight(Platform::RectTransform* rect) { Refresh(rect); }
    void ChangePadding(float newTop, float newBottom);
    void ContentSizeFitter();
    bool IsAnimating() const { return sequence.IsActive() && sequence.IsPlaying(); }

protected:
    void Awake() override;

private:
    bool Counts(const Platform::RectTransform* rect, bool ignore, const Platform::RectTransform* keep = nullptr) const;
    // The list index of the n-th counted child, or -1.
    int ListIndexOf(int counted, bool ignore) const;
};

}  // namespace QXGame
