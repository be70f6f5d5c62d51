#pragma once
// The game side of the SDK layer: the start-up in its fixed order (analytics and attribution,
// the behaviour with push, remote configuration and the social SDK, whose completion starts
// the ad manager) and the one way to ask for a rewarded video.
#include <functional>
#include <string>

namespace QXGame {

class SDKManager {
public:
    static constexpr const char* kUnavailableDefault = "Video is currently unavailable. Please try again later.";
    static constexpr int kUnavailableTextKey = 143;

    // Called once per launch by the boot; later calls do nothing. Makes the SDK layer's root
    // object (the behaviour and the ad manager) when the scene has none.
    static void InitQXSDK();
    static bool IsInitCalled() { return _initCalled; }
    // A new run in the same process (tests, the app's restart): everything of the layer starts over.
    static void ResetForNewRun();

    // Shows a rewarded video for the placement. onReward runs once when the video's reward is
    // granted, never on a close or a failure. onFinished (optional) runs whenever no video of the
    // request is on screen any more: at a refusal or a failure, and at the close of a video
    // (after its reward) -- so twice for a request that failed at once and whose video came
    // while it waited behind the loading form.
    static void ShowRewardVideo(const std::string& placementID, std::function<void()> onReward,
                                std::function<void()> onFinished = {});
    // Tests only: plays the videos in place of the ad manager.
    static inline std::function<void(const std::string& placementID, std::function<void()> onReward)> RewardVideoPlayer;
    // Opens the service's mediation debugger (back-end 2, then 1).
    static void ShowADDebug();

    static std::function<void()> GetCommonPropAction();

private:
    static inline bool _initCalled = false;
};

}  // namespace QXGame
