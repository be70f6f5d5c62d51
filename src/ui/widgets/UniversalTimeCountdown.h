#pragma once
// A countdown text to an end time on the game clock. The screen gives the end (Unix seconds)
// and a function that turns the seconds left into the text; the text is refreshed at once and
// then on every 60th frame (once a second at 60 frames per second). Seconds left go negative
// once the end has passed: the function decides what that shows.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/kernel/SceneObject.h"
#include "platform/ui/UIText.h"

namespace QXGame {

class UniversalTimeCountdown : public Platform::Component {
public:
    using DescriptionFunc = std::function<std::string(int64_t secondsLeft)>;

    Platform::ComponentRef<Platform::Text> timeText;

    void SetTime(int64_t endTimeStampSeconds, DescriptionFunc descriptionFunc);
    // Without a function nothing changes.
    void RefreshTime();
    int64_t EndTimeStampSeconds() const { return _endTimeStampSeconds; }

protected:
    void Update() override;

private:
    DescriptionFunc _descriptionFunc;
    int64_t _endTimeStampSeconds = 0;
};

}  // namespace QXGame
