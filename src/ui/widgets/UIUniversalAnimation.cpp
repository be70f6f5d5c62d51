/*
 * Runs one endless tween on a node and returns the node to its recorded pose when it stops. Awake
 * records that pose, and it must do so before the first Begin, because Begin goes through
 * ButtonStop, which writes the pose back. Each start therefore begins from rest, and repeated
 * starts do not add up.
 */
#include "ui/widgets/UIUniversalAnimation.h"

#include "platform/ui/RectTransform.h"
#include "platform/ui/TweenShortcuts.h"

namespace QXGame {

using Platform::Vec3;
namespace Tweens = Platform::Tweens;

void UIUniversalAnimation::Awake() {
    Platform::GameObject& node = *gameObject();
    _defaultAnchoredPosition = Platform::GetAnchoredPosition(node);
    _defaultScale = node.LocalScale();
    _defaultEulerAngles = node.LocalEulerAngles();
}

void UIUniversalAnimation::SetAnimationStart(bool value) {
    if (value == isStart) return;
    isStart = value;
    if (value)
        Begin();
    else
        ButtonStop();
}

// The isStart check lets OnEnable call this unconditionally. ButtonStop does not clear isStart, so
// a node stopped that way starts again the next time it is enabled.
void UIUniversalAnimation::Begin() {
    if (!isStart) return;
    ButtonStop();
    _isAnimation = true;
    switch (effectType) {
        case EffectType::Zoom: ButtonScale(); break;
        case EffectType::Shake: ButtonShake(); break;
        case EffectType::Float: ButtonFloat(); break;
    }
}

void UIUniversalAnimation::ButtonStop() {
    _isAnimation = false;
    Platform::GameObject& node = *gameObject();
    // The node and its rectangle are one object here: one kill covers both.
    Tweens::Kill(node.Ref());
    _sequence.Kill();
    _sequence = {};
    // Restored only after the kills, so that no running tween can move the node off its pose
    // again.
    node.SetLocalEulerAngles(_defaultEulerAngles);
    node.SetLocalScale(_defaultScale);
    Platform::SetAnchoredPosition(node, _defaultAnchoredPosition);
}

void UIUniversalAnimation::ButtonScale() {
    Platform::GameObject& node = *gameObject();
    const Vec3 from = node.LocalScale();
    // Yoyo plays there and back: with the defaults a scale of 1 grows to 1.1 in 0.7 s and shrinks
    // again in the next 0.7 s. z is left alone.
    _sequence = Tweens::LocalScale(node, Vec3{from.x + zoomStrength, from.y + zoomStrength, from.z}, duration)
                    .SetEase(ease)
                    .SetLoops(-1, Platform::LoopType::Yoyo);
}

void UIUniversalAnimation::ButtonShake() {
    Platform::GameObject& node = *gameObject();
    const Vec3 e = node.LocalEulerAngles();
    const Vec3 left{e.x, e.y, e.z + shakeStrength};
    const Vec3 right{e.x, e.y, e.z - shakeStrength};
    Platform::Sequence s = Tweens::NewSequence();
    // The four shares add up to one duration. With the defaults z turns to +6 in 0.21 s, back in
    // 0.14 s, to -6 in 0.21 s and back in 0.14 s, then rests 0.7 s: a cycle of 1.4 s.
    s.Append(Tweens::LocalRotate(node, left, 0.3f * duration).SetEase(ease))
        .Append(Tweens::LocalRotate(node, e, 0.2f * duration).SetEase(ease))
        .Append(Tweens::LocalRotate(node, right, 0.3f * duration).SetEase(ease))
        .Append(Tweens::LocalRotate(node, e, 0.2f * duration).SetEase(ease))
        .AppendInterval(shakeInterval);
    s.SetEase(ease).SetLoops(-1).SetTarget(node.Ref());
    _sequence = s;
}

void UIUniversalAnimation::ButtonFloat() {
    Platform::GameObject& node = *gameObject();
    const float y = _defaultAnchoredPosition.y;
    Platform::Sequence s = Tweens::NewSequence();
    // Up and down take half the duration each: 10 units up in 0.35 s, down in 0.35 s, then a pause
    // of 0.7 s by default. Ending at the recorded y keeps the loop from drifting.
    s.Append(Tweens::AnchorPosY(node, y + floatStrength, 0.5f * duration).SetEase(ease))
        .Append(Tweens::AnchorPosY(node, y, 0.5f * duration).SetEase(ease))
        .AppendInterval(floatInterval);
    s.SetLoops(-1).SetTarget(node.Ref());
    _sequence = s;
}

}  // namespace QXGame
