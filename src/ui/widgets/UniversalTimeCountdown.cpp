/*
 * Turns the time left until a stored end into text through a function the caller supplies; setting
 * a new end and the frame loop share one refresh.
 */
#include "ui/widgets/UniversalTimeCountdown.h"

#include "core/time/TimeManager.h"
#include "platform/kernel/Host.h"

namespace QXGame {

void UniversalTimeCountdown::SetTime(int64_t endTimeStampSeconds, DescriptionFunc descriptionFunc) {
    _endTimeStampSeconds = endTimeStampSeconds;
    _descriptionFunc = std::move(descriptionFunc);
    RefreshTime();
}

void UniversalTimeCountdown::RefreshTime() {
    if (!_descriptionFunc) return;
    Platform::Text* text = timeText.Get();
    // Without a set reference, the text component on this same object is used.
    if (!text) text = GetComponent<Platform::Text>();
    const std::string shown = _descriptionFunc(_endTimeStampSeconds - TimeManager::NowTimeStampSeconds());
    if (text) text->SetText(shown);
}

void UniversalTimeCountdown::Update() {
    const Platform::Host* host = Platform::Host::Current();
    if (host && host->Time().frameCount % 60 == 0) RefreshTime();
}

}  // namespace QXGame
