#pragma once
// The floating GM button: shown while GM mode is on, it shows the frame rate, a tap opens or
// closes the command panel (10998), and a press held 0.2 s or longer drags it with the finger
// instead. One instance, made on the float form's layer.
#include <cstdint>

#include "platform/kernel/SceneObject.h"
#include "platform/kernel/Vec.h"
#include "platform/ui/Widgets.h"

namespace QXGame {

namespace Platform {
class RectTransform;
class Text;
}  // namespace Platform

class SettingGMButton : public Platform::Button, public Platform::IPointerDownHandler, public Platform::IPointerUpHandler {
public:
    static constexpr float HoldSeconds = 0.2f;
    static constexpr float m_UpdateInterval = 0.5f;

    // Makes the button (image, frame-rate label) under `layer`, once; a second call does nothing.
    static SettingGMButton& Create(Platform::GameObject& layer);
    static SettingGMButton* Instance() { return _instance.Get(); }
    // Shows or hides the button (nothing without one).
    static void SetButton(bool state);

    Platform::ComponentRef<Platform::Text> fpsText;

    // Closes the panel when it is open, else opens it.
    void OnClick_Button();
    void ResetButton();
    bool IsClick() const { return _startTime < HoldSeconds; }
    float CurrentFps() const { return m_CurrentFps; }

    void OnPointerDown(Platform::GameObject& pressed) override;
    void OnPointerUp(Platform::GameObject& pressed) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    static inline Platform::ComponentRef<SettingGMButton> _instance;
    Platform::ComponentRef<Platform::RectTransform> _rectTransformParent;
    Platform::ComponentRef<Platform::RectTransform> _rectTransform;
    float _startTime = 0.0f;
    bool _pointDown = false;
    float m_CurrentFps = 0.0f;
    std::int32_t m_Frames = 0;
    float m_Accumulator = 0.0f;
    float m_TimeLeft = m_UpdateInterval;
};

}  // namespace QXGame
