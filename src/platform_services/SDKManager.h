#pragma once
// The start-up of the outside services (event analytics, attribution, the ad layer). None of
// them is reachable from this build, so the start-up starts nothing and says so once in the
// log; the boot neither waits for it nor uses a result.
#include <functional>
#include <string>
#include <string_view>

namespace QXGame {

class SDKManager {
public:
    static constexpr std::string_view NotStartedLine =
        "SDKManager.InitQXSDK: no outside services in this build (analytics, attribution, ads); nothing started";

    // Returns at once. Only the first call of a run writes its line.
    static void InitQXSDK();
    static bool IsInitCalled() { return _initCalled; }
    // Forgets the call (a new run in the same process: tests).
    static void ResetForNewRun() {
        _initCalled = false;
        RewardVideoPlayer = nullptr;
    }

    // Shows a rewarded video for the placement and runs onReward only when its reward is
    // granted (a video closed early or failed runs nothing). There is no ad network in this
    // build: unless a player is installed, every video plays for one frame step and then grants
    // its reward, as a network's reward event arrives a frame or more after the request.
    static void ShowRewardVideo(const std::string& placementID, std::function<void()> onReward);
    // What plays the videos in place of an ad network (empty: the one-frame stand-in). A
    // player may call onReward late, never, or more than once, as a network may.
    static inline std::function<void(const std::string& placementID, std::function<void()> onReward)> RewardVideoPlayer;

    // The ad mediation's own debugger screen. No ad network is linked: the request is logged.
    static void ShowADDebug();

private:
    static inline bool _initCalled = false;
};

}  // namespace QXGame
