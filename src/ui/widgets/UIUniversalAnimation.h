#pragma once
// A looping zoom, shake or float of a node that draws the eye to it (a button with something to
// claim). It runs while the node is shown and AnimationStart is on; stopping puts the node back
// exactly where, how large and how turned it was when the component was created.
#include "platform/kernel/SceneObject.h"
#include "platform/kernel/Vec.h"
#include "platform/ui/Tween.h"
#include "platform/ui/TweenEase.h"

namespace QXGame {

class UIUniversalAnimation : public Platform::Component {
public:
    enum class EffectType { Zoom = 1, Shake = 2, Float = 3 };

    bool isStart = true;
    float duration = 0.7f;
    float shakeStrength = 6.0f;
    float shakeInterval = 0.7f;
    float zoomStrength = 0.1f;
    float floatStrength = 10.0f;
    float floatInterval = 0.7f;
    EffectType effectType = EffectType::Zoom;
    Platform::Ease ease = Platform::Ease::Linear;

    bool IsAnimation() const { return _isAnimation; }
    bool AnimationStart() const { return isStart; }
    void SetAnimationStart(bool value);

    void ButtonScale();
    void ButtonShake();
    void ButtonFloat();
    void ButtonStop();

protected:
    void Awake() override;
    void OnEnable() override { Begin(); }
    void OnDisable() override { ButtonStop(); }
    void OnDestroy() override { _sequence.Kill(); }

private:
    void Begin();

    Platform::Tween _sequence;
    Platform::Vec3 _defaultScale = Platform::Vec3::One();
    Platform::Vec3 _defaultEulerAngles{};
    Platform::Vec2 _defaultAnchoredPosition{};
    bool _isAnimation = false;
};

}  // namespace QXGame
