/*
 * Builds tween sequences for UI nodes and texts: counting numbers, scaling, shaking, sliding
 * progress, typing and jumping. Each method assembles its steps in playing order, names the
 * animated object as the sequence's target and returns the sequence to the caller. Update
 * functions that write to a text or node directly hold a weak handle and check it each time,
 * because the object may be gone while the sequence still plays. Some methods also change the node
 * or text at once, while building.
 */
#include "core/tools/GameAnimationManager.h"

#include <cmath>
#include <memory>
#include <utility>

#include "platform/ui/TweenShortcuts.h"
#include "platform/ui/UIText.h"

namespace QXGame {

using Platform::Ease;
using Platform::GameObject;
using Platform::GameObjectRef;
using Platform::Sequence;
using Platform::Tween;
using Platform::Vec3;
namespace Tweens = Platform::Tweens;

namespace {

// Shared by the 64-bit and 32-bit TextNumberChange, so the tween runs in the caller's own integer
// type. `action` runs after the text is set and can therefore read the new text; it also runs when
// the text object is gone, so it must not rely on it.
template <class V, class Action, class Format>
Sequence CountText(Platform::Text& text, V oldValue, V newValue, float duration, Action action, Format format) {
    Platform::ComponentRef<Platform::Text> ref(&text);
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::FromTo(
                 [ref, action = std::move(action), format = std::move(format)](V v) {
                     if (Platform::Text* t = ref.Get()) t->SetText(format ? format(v) : std::to_string(v));
                     if (action) action(v);
                 },
                 oldValue, newValue, duration)
                 .SetEase(Ease::Linear));
    s.SetTarget(text.gameObjectRef());
    return s;
}

}  // namespace

Sequence GameAnimationManager::TextNumberChange(Platform::Text& text, int64_t oldValue, int64_t newValue,
                                                float duration, ValueAction64 textChangeAction,
                                                TextFunc64 customTextFunc) {
    return CountText<int64_t>(text, oldValue, newValue, duration, std::move(textChangeAction),
                              std::move(customTextFunc));
}

Sequence GameAnimationManager::TextNumberChange(Platform::Text& text, int32_t oldValue, int32_t newValue,
                                                float duration, ValueAction32 textChangeAction,
                                                TextFunc32 customTextFunc) {
    return CountText<int32_t>(text, oldValue, newValue, duration, std::move(textChangeAction),
                              std::move(customTextFunc));
}

Sequence GameAnimationManager::Zoom(GameObject& node, Vec3 originScale, Vec3 targetScale, float duration,
                                    std::function<void()> zoomMaxAction, std::function<void()> onCompleteAction) {
    Sequence s = Tweens::NewSequence();
    // The two parts share the duration: 0.5 s gives 0.2 s out and 0.3 s back. Out-back easing
    // overshoots its end value, so the node briefly passes targetScale before zoomMaxAction runs.
    s.Append(Tweens::LocalScale(node, targetScale, duration * 0.4f).SetEase(Ease::OutBack));
    s.AppendCallback([zoomMaxAction = std::move(zoomMaxAction)] {
        if (zoomMaxAction) zoomMaxAction();
    });
    s.Append(Tweens::LocalScale(node, originScale, duration * 0.6f).SetEase(Ease::OutBack));
    if (onCompleteAction) s.OnComplete(std::move(onCompleteAction));
    s.SetTarget(node.Ref());
    return s;
}

Sequence GameAnimationManager::Shake(GameObject& node, Vec3 eulerAngles, float shakeStrength, float shakeInterval,
                                     float duration) {
    // Both extremes are measured from the given eulerAngles, not from the node's present rotation,
    // so the node ends at eulerAngles whatever it started from.
    const Vec3 up = eulerAngles + Vec3{0.0f, 0.0f, shakeStrength};
    const Vec3 down = eulerAngles - Vec3{0.0f, 0.0f, shakeStrength};
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::LocalRotate(node, up, duration * 0.3f).SetEase(Ease::Linear));
    s.Append(Tweens::LocalRotate(node, eulerAngles, duration * 0.2f).SetEase(Ease::Linear));
    s.Append(Tweens::LocalRotate(node, down, duration * 0.3f).SetEase(Ease::Linear));
    s.Append(Tweens::LocalRotate(node, eulerAngles, duration * 0.2f).SetEase(Ease::Linear));
    // The four turns add up to the whole duration (0.3 + 0.2 + 0.3 + 0.2), and the rest comes on
    // top: duration 1 with interval 2 lasts 3 s.
    s.AppendInterval(shakeInterval);
    s.SetEase(Ease::Linear).SetLoops(1).SetTarget(node.Ref());
    return s;
}

// The functions are kept in the sequence and called while it plays, so whatever they capture by
// pointer must live until it ends or is killed.
Sequence GameAnimationManager::ProgressChange(std::function<float()> percent, std::function<void(float)> setProgress,
                                              GameObjectRef target, float value, float duration,
                                              std::function<void(float)> valueChangeAction) {
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::To(std::move(percent),
                        [setProgress = std::move(setProgress), valueChangeAction = std::move(valueChangeAction)](float p) {
                            if (setProgress) setProgress(p);
                            if (valueChangeAction) valueChangeAction(p);
                        },
                        value, duration)
                 .SetEase(Ease::Linear));
    s.SetTarget(target);
    return s;
}

Sequence GameAnimationManager::TypeWrite(Platform::Text& text, const std::string& content, float duration) {
    // The text must be set before the count is taken, since CharacterCount is read from the text
    // object and sets both the reveal's end and its default length.
    text.SetText(content);
    const int32_t n = text.CharacterCount();
    float seconds = duration;
    // Twenty characters at duration 0 take 20 x 0.03 = 0.6 s.
    if (duration == 0.0f) seconds = static_cast<float>(n) * TypeWriteSecondsPerCharacter;
    else if (duration < 0.0f) seconds = 0.0f;
    // Hides the content at once, so it doesn't show in full before the first update.
    text.maxVisibleCharacters = 0;
    Platform::ComponentRef<Platform::Text> ref(&text);
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::FromTo(
                 [ref](int32_t v) {
                     if (Platform::Text* t = ref.Get()) t->maxVisibleCharacters = v;
                 },
                 0, n, seconds)
                 .SetEase(Ease::Linear)
                 .OnComplete([ref, n] {
                     if (Platform::Text* t = ref.Get()) t->maxVisibleCharacters = n;
                 }));
    s.SetTarget(text.gameObjectRef());
    return s;
}

// Activation and the zero scale take effect when this is called, not when the sequence starts
// playing.
Sequence CustomAnimationHelper::ScaleZeroToOne(GameObject& node, float duration,
                                               std::function<void()> onCompleteAction) {
    node.SetActive(true);
    node.SetLocalScale(Vec3::Zero());
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::LocalScale(node, Vec3::One(), duration).SetEase(Ease::OutBack));
    s.AppendCallback([onCompleteAction = std::move(onCompleteAction)] {
        if (onCompleteAction) onCompleteAction();
    });
    s.SetTarget(node.Ref());
    return s;
}

Sequence CustomAnimationHelper::ScaleOneToZero(GameObject& node, float duration,
                                               std::function<void()> onCompleteAction) {
    node.SetLocalScale(Vec3::One());
    GameObjectRef ref = node.Ref();
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::LocalScale(node, Vec3::Zero(), duration).SetEase(Ease::OutBack));
    // The node is switched off before onCompleteAction runs, so the callback sees it inactive and
    // may activate it again. The callback runs even if the node has gone.
    s.AppendCallback([ref, onCompleteAction = std::move(onCompleteAction)] {
        if (ref) ref->SetActive(false);
        if (onCompleteAction) onCompleteAction();
    });
    s.SetTarget(ref);
    return s;
}

Sequence CustomAnimationHelper::Zoom(GameObject& node, Vec3 originScale, Vec3 targetScale, float duration,
                                     std::function<void()> onCompleteAction, std::function<void()> zoomMaxAction) {
    // Both callbacks have the same type, so swapping them would still compile; the order here must
    // follow GameAnimationManager::Zoom, which takes zoomMaxAction first.
    return GameAnimationManager::Zoom(node, originScale, targetScale, duration, std::move(zoomMaxAction),
                                      std::move(onCompleteAction));
}

Sequence CustomAnimationHelper::BottleJumpAndShake(GameObject& node) {
    constexpr float kPunchDegrees = 15.0f;
    constexpr float kPunchSeconds = 0.6f;
    constexpr int kVibrations = 6;
    constexpr float kJumpHeight = 10.0f;
    constexpr float kJumpSeconds = 0.2f;
    constexpr float kPi = 3.14159265f;
    GameObjectRef ref = node.Ref();
    // Rotation and position are read once, while building. Each update writes an absolute value
    // from them, so nothing adds up from frame to frame.
    const Vec3 euler = node.LocalEulerAngles();
    const Vec3 position = node.LocalPosition();
    Sequence s = Tweens::NewSequence();
    // Swings that die away: each vibration is one swing, the last one ends at rest.
    s.Append(Tweens::FromTo(
                 [ref, euler](float t) {
                     if (!ref) return;
                     // The sine makes six half-waves of 0.1 s with alternating sign, and (1 - t)
                     // shrinks them. At t = 1/12 the sine is 1 and the swing about 0.917, or 13.75
                     // degrees; at t = 1 it is 0.
                     const float swing = std::sin(t * kPi * static_cast<float>(kVibrations)) * (1.0f - t);
                     ref->SetLocalEulerAngles({euler.x, euler.y, euler.z + kPunchDegrees * swing});
                 },
                 0.0f, 1.0f, kPunchSeconds)
                 .SetEase(Ease::Linear));
    // Joined, so the jump starts together with the swings and is over after 0.2 s, while they go
    // on to 0.6 s.
    s.Join(Tweens::FromTo(
               [ref, position](float t) {
                   if (!ref) return;
                   // A parabola that is 0 at both ends and reaches the full height of 10 at t =
                   // 0.5.
                   const float lift = kJumpHeight * 4.0f * t * (1.0f - t);
                   // Rounding covers the resting position too: a node at y = 2.4 peaks at 12 and
                   // lands on 2. Depth stays unrounded.
                   ref->SetLocalPosition({std::round(position.x), std::round(position.y + lift), position.z});
               },
               0.0f, 1.0f, kJumpSeconds)
               .SetEase(Ease::Linear));
    s.SetTarget(ref);
    return s;
}

}  // namespace QXGame
