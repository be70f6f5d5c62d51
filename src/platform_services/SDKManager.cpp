/*
 * Starts the SDK layer for the game, takes it down for a new run and forwards rewarded-video
 * requests. InitQXSDK first makes sure the root object exists, since the later steps find the
 * behaviour and the ad manager through their static instances. ResetForNewRun undoes this,
 * clearing the shared state of each part so that InitQXSDK can run again.
 */
#include "platform_services/SDKManager.h"

#include "core/launch/LoadingUI.h"
#include "core/tools/DebugTool.h"
#include "core/tools/LogKey.h"
#include "platform/kernel/Host.h"
#include "platform/sdk/SdkServices.h"
#include "platform_services/AttributionManager.h"
#include "platform_services/QXBehaviour.h"
#include "platform_services/QXLog.h"
#include "platform_services/QXSDKManager.h"
#include "platform_services/QXSettings.h"
#include "platform_services/ads/QXAdManager.h"
#include "platform_services/analytics/AnalyticsManager.h"
#include "platform_services/remote/RemoteConfigManager.h"
#include "tables/LocalizationUtils.h"
#include "ui/popup/Toast.h"

namespace QXGame {

namespace {

void EnsureRootObject() {
    if (QXBehaviour::Instance()) return;
    Platform::Host* host = Platform::Host::Current();
    // Without a host no object is made; the later steps check for an instance and pass over the
    // parts that need one.
    if (!host) return;
    Platform::GameObjectRef root = host->Scene().Create("QXSDK");
    root->AddComponent<QXBehaviour>();
    root->AddComponent<QXAdManager>();
}

void OnPushMessage(const Platform::PushMessage& message) {
    // The notification part is optional and is read below, so a message without one leaves here.
    if (!message.notification) return;
    DebugTool::Log(LogKey::QXSDK, [&] { return "push: " + message.notification->title + " / " + message.notification->body; });
}

}  // namespace

// The returned action does nothing, but it can be called without a null check.
std::function<void()> SDKManager::GetCommonPropAction() { return [] {}; }

void SDKManager::InitQXSDK() {
    if (_initCalled) return;
    // Set before the work starts, so a call made from within one of the steps returns at once.
    _initCalled = true;
    EnsureRootObject();
    // 1. Analytics, then attribution with the analytics id.
    QXSDKManager::PreInitAnalytics(MakePropAction([](PropertyMap&) {}));
    // 2. The behaviour: app services (push, remote configuration) and the social SDK.
    QXSDKManager::InitSDK(&OnPushMessage);
    // 3. Once the ad SDK is ready, rewarded requests wait behind the loading form.
    if (QXAdManager* ads = QXAdManager::Instance()) {
        ads->setInitCallback([](bool ready) {
            QXLog::Log("QXSDKManager", std::string("ad SDK ready callback: ") + (ready ? "true" : "false"));
            if (!ready) return;
            // The text is looked up once, when the ad SDK is ready, and copied into the toast
            // callback, which can run much later.
            const std::string toast = LocalizationUtils::GetString(kUnavailableTextKey, kUnavailableDefault);
            // The instance is fetched again because the manager seen at registration may be gone
            // when this runs.
            if (QXAdManager* m = QXAdManager::Instance())
                m->EnableWaitForRetry(
                    true, 8.0f, [] { LoadingUI::OpenLoading(); }, [] { LoadingUI::CloseLoading(); },
                    [toast] { GlobalToast::Toast(toast, 0, 600, 70003); });
        });
    }
}

void SDKManager::ResetForNewRun() {
    _initCalled = false;
    RewardVideoPlayer = nullptr;
    // The root is read here, before QXSDKManager::ResetRunState clears the reference to it.
    if (Platform::GameObjectRef root = QXSDKManager::Root()) root->GetScene().Destroy(root);
    // The ad service may outlive the run: nothing it reports later reaches this run's manager.
    if (Platform::IAdSdk* sdk = Platform::SdkServices::Ads) sdk->Events() = {};
    // The manager's settings pointer is cleared before QXSettings::Reset below frees the settings.
    if (QXAdManager* ads = QXAdManager::Instance()) ads->_setting = nullptr;
    QXAdManager::ResetRunState();
    QXBehaviour::ResetRunState();
    QXSDKManager::ResetRunState();
    RemoteConfigManager::ResetRunState();
    AnalyticsManager::Reset();
    AttributionManager::Dispose();
    QXSettings::Reset();
    // The log comes last, so the steps above still write under the old run's level.
    QXLog::Reset();
}

void SDKManager::ShowRewardVideo(const std::string& placementID, std::function<void()> onReward, std::function<void()> onFinished) {
    if (RewardVideoPlayer) {
        RewardVideoPlayer(placementID, std::move(onReward));
        return;
    }
    QXAdManager* ads = QXAdManager::Instance();
    if (!ads) {
        QXLog::LogE("AD", "no ad manager; rewarded video refused");
        // A refusal also counts as an end, so a caller waiting for onFinished is not left waiting.
        if (onFinished) onFinished();
        return;
    }
    // The close and failure callbacks each hold a copy of the lambda below, and the shared pointer
    // lets both reach one function. It is not cleared after a call, so a failure followed by a
    // later close can report twice.
    auto finished = std::make_shared<std::function<void()>>(std::move(onFinished));
    auto end = [finished](const std::string&, auto&&...) {
        if (*finished) (*finished)();
    };
    // The callbacks given here are close, reward and failure, in that order. The reward callback
    // does not report the end, because the video is still open then and its close does that.
    ads->showRewardedAD(
        placementID, nullptr, nullptr, [end](const std::string& unit, const Platform::AdInfo*) { end(unit); },
        [onReward = std::move(onReward)](const std::string&, const Platform::AdReward*, const Platform::AdInfo*) {
            if (onReward) onReward();
        },
        [end](const std::string& unit, const Platform::AdErrorInfo*, const Platform::AdInfo*) { end(unit); });
}

void SDKManager::ShowADDebug() {
    // Without an ad service the call does nothing.
    if (Platform::IAdSdk* sdk = Platform::SdkServices::Ads) {
        sdk->ShowMediationDebugger(2);
        sdk->ShowMediationDebugger(1);
    }
}

}  // namespace QXGame
