/*
 * Sizes content-fitted frames once after their node is shown, and pins a frame inside the device's
 * safe area; showing only raises _waiting, the next LateUpdate spends it, and hiding the node
 * before then drops the request.
 */
#include "ui/widgets/LayoutWidgets.h"

#include <algorithm>

#include "platform/kernel/Host.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"

namespace QXGame {

void RebuildLayoutOnEnable::LateUpdate() {
    if (!_waiting) return;
    _waiting = false;
    for (auto* fitter : gameObject()->GetComponentsInChildren<Platform::ContentSizeFitter>(false)) {
        if (!fitter->Enabled()) continue;
        if (auto* rect = fitter->GetComponent<Platform::RectTransform>())
            Platform::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
    }
    Platform::CanvasUpdates::ForceUpdateCanvases();
}

void AspectSafeAreaHelper::Awake() {
    auto* rect = GetComponent<Platform::RectTransform>();
    Platform::Host* host = Platform::Host::Current();
    if (!rect || !host) return;
    const Platform::DeviceInfo& device = host->Device();
    const float w = static_cast<float>(device.resolutionWidth);
    const float h = static_cast<float>(device.resolutionHeight);
    if (w <= 0.0f || h <= 0.0f) return;
    const Platform::Rect safe = device.SafeArea();
    // Anchors are fractions of the screen: a safe area from y 100 to 1950 on a height of 2000
    // gives 0.05 and 0.975, while one reaching 2000 is cut to 0.98.
    rect->anchorMin = {safe.x / w, std::max(safe.y / h, anchorMinY)};
    rect->anchorMax = {safe.XMax() / w, std::min(safe.YMax() / h, anchorMaxY)};
    rect->SetAnchoredPosition({0.0f, 0.0f});
}

}  // namespace QXGame
