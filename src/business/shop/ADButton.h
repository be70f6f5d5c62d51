#pragma once
// The rewarded-video button of an ad row. A tap asks for a video; when its reward is granted the
// view is counted and the row's rewards go to the item store, then the owner's complete action
// runs. Owners make the button only while the row can still be shown today.
//
// Each reward is granted once: a tap while a video is still on its way asks for nothing, a
// reward event that arrives a second time for the same video grants nothing, and a reward that
// arrives once the daily cap is reached (another button of the same row was faster) grants
// nothing either.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/kernel/SceneObject.h"

namespace QXGame {

namespace Platform {
class Button;
class Text;
}  // namespace Platform
class UIGray;
struct ADGameData;

class ADButton : public Platform::Component {
public:
    using Action = std::function<void()>;

    Platform::ComponentRef<UIGray> uiGray;
    Platform::ComponentRef<Platform::Text> text;
    Platform::ComponentRef<Platform::Button> button;

    void InitButton(ADGameData* record, Action clickAction = {}, Action completeAction = {});
    // "Free" for a row without a cap, else "Free(left/cap)".
    void RefreshUI();
    void SetButtonEnable(bool enabled);
    void SetButtonGray(bool gray);

    // The ad handler (what a tap runs).
    void OnClickAD();
    // A video was asked for and its reward has not come yet.
    bool Waiting() const { return _waiting; }
    std::int32_t AdID() const { return _adID; }

    static std::string ButtonText(std::int32_t timesInDaily, std::int32_t showTimes);
    static ADButton& Build(Platform::GameObject& node);

private:
    void OnReward(std::uint64_t request);

    std::int32_t _adID = 0;
    Action _clickAction;
    Action _completeAction;
    bool _waiting = false;
    // Numbers the video requests: a reward for an older request (before a new setup) is late.
    std::uint64_t _request = 0;
};

}  // namespace QXGame
