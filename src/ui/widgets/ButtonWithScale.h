#pragma once
// A button that shrinks to 95 % while pressed. With long press on, holding it clicks every
// 0.1 s; the ordinary click on release still comes.
#include "platform/kernel/SceneObject.h"
#include "platform/kernel/Vec.h"
#include "platform/ui/Widgets.h"

namespace QXGame {

class ButtonWithScale : public Platform::Button, public Platform::IPointerDownHandler, public Platform::IPointerUpHandler {
public:
    static constexpr float minScaler = 0.95f;
    static constexpr float PressSeconds = 0.05f;
    static constexpr float RepeatSeconds = 0.1f;

    void SetCanLongPress(bool state) { _canLongPress = state; }
    // Holds or lets go without a pointer event (a finger resting on the button).
    void SetIsPointerDown(bool state);
    bool IsPointerDown() const { return _isPointerDown; }

    void OnPointerDown(Platform::GameObject& pressed) override;
    void OnPointerUp(Platform::GameObject& pressed) override;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool _canLongPress = false;
    Platform::Vec3 _originLocalScale = Platform::Vec3::One();
    bool _isPointerDown = false;
    float _pressTime = 0.0f;
};

}  // namespace QXGame
