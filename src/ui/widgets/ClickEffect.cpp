/*
 * Watches the pointer each frame and, on a quick release, moves its own node to the release point
 * in canvas units and restarts the particle there.
 */
#include "ui/widgets/ClickEffect.h"

#include "core/time/TimeHelper.h"
#include "platform/kernel/Host.h"
#include "platform/ui/InputRouting.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIHelper.h"

namespace QXGame {

void ClickEffect::Init() {
    Platform::ParticleSystem* system = _particleSystem.Get();
    if (!system) return;
    system->Stop();
    system->Play();
}

Platform::Vec2 ClickEffect::ScreenToUIPos(Platform::Vec2 pos) {
    Platform::Host* host = Platform::Host::Current();
    if (!host) return pos;
    const float screenW = static_cast<float>(host->Device().resolutionWidth);
    const float screenH = static_cast<float>(host->Device().resolutionHeight);
    const float canvasW = UIHelper::ScreenUIWidth();
    const float canvasH = UIHelper::ScreenUIHeight();
    // Without a main canvas the screen is the canvas.
    if (screenW <= 0.0f || screenH <= 0.0f || canvasW <= 0.0f || canvasH <= 0.0f) return pos;
    // Each axis is scaled on its own: with a screen 1000 wide and a canvas 500 wide, x = 300
    // becomes 150.
    return {pos.x * canvasW / screenW, pos.y * canvasH / screenH};
}

void ClickEffect::Update() {
    const Platform::PointerState* pointer = Platform::PointerState::Current();
    if (!pointer) return;
    // Stamped before the release test, so a press and release within one frame count as a tap of 0
    // ms.
    if (pointer->PressedThisFrame()) time = TimeHelper::NowTimeStamp();
    if (pointer->ReleasedThisFrame() && TimeHelper::NowTimeStamp() - time < canShowTime) {
        Platform::SetAnchoredPosition(*gameObject(), ScreenToUIPos(pointer->Position()));
        Init();
    }
}

}  // namespace QXGame
