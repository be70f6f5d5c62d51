#include "platform_services/SDKManager.h"

#include "core/tools/YieldHelper.h"
#include "platform/kernel/Log.h"

namespace QXGame {

void SDKManager::InitQXSDK() {
    if (_initCalled) return;
    _initCalled = true;
    Platform::EngineLog::Info(NotStartedLine);
}

void SDKManager::ShowRewardVideo(const std::string& placementID, std::function<void()> onReward) {
    if (RewardVideoPlayer) {
        RewardVideoPlayer(placementID, std::move(onReward));
        return;
    }
    if (!onReward) return;
    YieldHelper::CallAfterOneFrame(std::move(onReward));
}

void SDKManager::ShowADDebug() {
    Platform::EngineLog::Info("SDKManager.ShowADDebug: no ad network in this build, so there is no debugger to show");
}

}  // namespace QXGame
