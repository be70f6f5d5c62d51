/*
 * Tweens the button between its Awake scale and 95 % of it as the pointer goes down and up, while
 * the same handlers set the down flag and hold time that Update turns into repeated clicks.
 */
#include "ui/widgets/ButtonWithScale.h"

#include "platform/kernel/Host.h"
#include "platform/ui/Tween.h"
#include "platform/ui/TweenShortcuts.h"

namespace QXGame {

namespace Tweens = Platform::Tweens;

void ButtonWithScale::Awake() { _originLocalScale = gameObject()->LocalScale(); }

void ButtonWithScale::SetIsPointerDown(bool state) {
    // A repeated true keeps the running hold time, so calling this every frame does not put off
    // the next click.
    if (state && !_isPointerDown) _pressTime = 0.0f;
    _isPointerDown = state;
}

void ButtonWithScale::OnPointerDown(Platform::GameObject&) {
    _pressTime = 0.0f;
    _isPointerDown = true;
    Tweens::LocalScale(*gameObject(), _originLocalScale * minScaler, PressSeconds);
}

void ButtonWithScale::OnPointerUp(Platform::GameObject&) {
    _isPointerDown = false;
    Tweens::LocalScale(*gameObject(), _originLocalScale, PressSeconds);
}

void ButtonWithScale::Update() {
    if (!_canLongPress || !_isPointerDown) return;
    const Platform::Host* host = Platform::Host::Current();
    _pressTime += host ? host->Time().deltaTime : 0.0f;
    if (_pressTime >= RepeatSeconds) {
        // Restarts from zero, so extra time is dropped: frames of 0.03 s click on the fourth, at
        // 0.12 s.
        _pressTime = 0.0f;
        onClick.Invoke();
    }
}

void ButtonWithScale::OnDestroy() { Tweens::Kill(gameObject()->Ref()); }

}  // namespace QXGame
