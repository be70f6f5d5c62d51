/*
 * Turns a fraction into an image's fill amount or a bar's width, with the offsets setting the
 * range it covers. The clamped fraction is stored first, so Percent() is up to date even when a
 * missing node leaves nothing to draw.
 */
#include "ui/ProgressLiner.h"

#include <algorithm>

#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace QXGame {

void ProgressLiner::SetProgress(float percent) {
    _percent = std::clamp(percent, 0.0f, 1.0f);
    Platform::GameObject* node = progressImage.Get();
    Platform::Image* image = node ? node->GetComponent<Platform::Image>() : nullptr;
    if (image && image->type == Platform::Image::Type::Filled) {
        // With startOffset 0.2, a percent of 0.5 fills 0.2 + 0.5 * 0.8 = 0.6.
        image->SetFillAmount(startOffset + _percent * (1.0f - startOffset));
        return;
    }
    SetSizeDelta(_percent);
}

void ProgressLiner::SetSizeDelta(float percent) {
    Platform::GameObject* bar = progressImage.Get();
    Platform::GameObject* track = progressBackGround.Get();
    auto* barRect = bar ? bar->GetComponent<Platform::RectTransform>() : nullptr;
    auto* trackRect = track ? track->GetComponent<Platform::RectTransform>() : nullptr;
    if (!barRect || !trackRect) return;
    const float width = trackRect->Size().x;
    // Track 200, border 5 and both offsets 10: half is 10 + 170 * 0.5 = 95, full is 180.
    barRect->sizeDelta.x = startOffset + (width - 2.0f * borderOffset - startOffset - endOffset) * percent;
}

}  // namespace QXGame
