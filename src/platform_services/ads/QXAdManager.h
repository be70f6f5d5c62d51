#pragma once
// The single gateway between the game and the ad-mediation service: it starts the service,
// keeps every unit of the settings loaded with a bounded exponential back-off, shows rewarded
// videos on request (waiting a few seconds behind the loading form when none is ready), paces
// interstitials, and reports the ad funnel, the load logs and every paid impression.
//
// A rewarded request while another waits for its video or is on screen fails at once through
// its failed callback; each watched video grants its reward once, however often the service
// reports it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/SceneObject.h"
#include "platform/sdk/AdSdk.h"
#include "platform/sdk/PropertyMap.h"
#include "platform_services/QXSettings.h"

namespace QXGame {

class QXAdManager : public Platform::Component {
public:
    using Action = std::function<void()>;
    using UnitAction = std::function<void(const std::string& unit, const Platform::AdInfo* info)>;
    using RewardAction = std::function<void(const std::string& unit, const Platform::AdReward* reward, const Platform::AdInfo* info)>;
    using FailAction = std::function<void(const std::string& unit, const Platform::AdErrorInfo* error, const Platform::AdInfo* info)>;

    static constexpr std::int32_t maxInterstitialRetryAttempt = 10;
    static constexpr std::int32_t maxRewardedRetryAttempt = 10;

    static QXAdManager* Instance() { return _instance; }

    // ---- settings of the scene object ----
    bool StartManually = true;
    // Grants a rewarded request at once without an ad. Debug builds only: release builds keep
    // it off whatever is asked.
    bool SkipAd() const { return _skipAd; }
    bool SetSkipAd(bool on);

    // ---- state ----
    QXSettings* _setting = nullptr;
    bool isInitAdManager = false;
    std::int32_t interstitialRetryAttempt = 0;
    std::int32_t rewardedRetryAttempt = 0;
    bool waitForRetry = false;
    float waitTimeForRetry = 8.0f;
    Action showLoadingAction, closeLoadingAction, showFailToastAction;
    float loadInterstitialAdDelaySeconds = 0.0f;
    float loadRewardAdDelaySeconds = 0.0f;
    std::function<void(const std::string&)> interstitialCloseAction;
    UnitAction rewardShowAction, rewardClickAction, rewardCloseAction;
    RewardAction rewardRewardedAction;
    FailAction rewardShowFailAction;
    std::function<void(bool)> sdkInitAction;
    bool _sdkInitComplete = false;
    bool isShowingReward = false;
    std::int64_t interstitialSpace = 0;
    std::int32_t adrevenue_rate = 0;
    std::int64_t preTime = 0;

    bool IsAding() const { return isShowingReward; }
    std::int64_t InterstitialSpace() const { return interstitialSpace; }
    AdsStatus GetAdsItemStatus(const std::string& unit) const {
        const QXAdsItem* item = _setting ? _setting->GetAdsItemByAdUnitId(unit) : nullptr;
        return item ? item->status : AdsStatus::Default;
    }
    // Rewarded requests waiting behind the loading form now.
    std::int32_t WaitingRequests() const { return _waitingRewards; }

    // ---- operations ----
    void Init();
    void setInitCallback(std::function<void(bool)> callback);
    void EnableWaitForRetry(bool enable, float waitTime, Action showLoading, Action closeLoading, Action showFailToast);
    void showRewardedAD(const std::string& placementID, UnitAction shown, UnitAction clicked, UnitAction closed,
                        RewardAction rewarded, FailAction failed);
    bool IsRewardedAdReady();
    void loadRewardedAD(const std::string& id);
    void loadInterstitialAD(const std::string& id);
    void loadBannerAD(const std::string& id, Platform::AdViewPosition position);
    void loadMRecAD();
    bool IsInterstitialReady();
    bool showInterstitialAD(const std::string& placementID, bool immediate, std::function<void(const std::string&)> onClose);
    void showBannerAD(const std::string& placementID);
    void hideBannerAD(const std::string& placementID);
    void showMRecAD(const std::string& placementID);
    void hideMRecAD(const std::string& placementID);

    // Pacing from the remote text (RemoteConfigManager::InterstitialAdConfig). An invalid text
    // changes nothing.
    void ChangeInterstitialInterval(bool isInit);
    void setInterstitialSpace(std::int32_t interval, std::int32_t coldStart);
    void setInterstitialSpace(std::int32_t interval) { interstitialSpace = interval; }

    // ---- reporting ----
    void _recordShouldShow(const std::string& unit, const std::string& adType);
    void _recordShown(const std::string& unit, const std::string& adType);
    void _recordClick(const std::string& unit, const std::string& adType);
    void _recordLoaded(const std::string& unit, const std::string& adType);
    void _recordLoadFailed(const std::string& unit, const std::string& adType);
    void LogFirstLoadAdEvent(const std::string& unit, const std::vector<Platform::AdInfo>& adInfoList);
    void LogAdLoadEvent(const std::vector<Platform::AdInfo>& adInfoList);
    static std::string GenAdInfoListJson(const std::vector<Platform::AdInfo>& adInfoList);
    void _recordAdRevenuePaid(const Platform::AdInfo& adInfo);
    void LogImpressionRevenueEvent(const Platform::AdInfo& adInfo);
    void LogTotalAdsRevenueEvent(double value);
    void LogAdImpressionEvent(const Platform::AdInfo& adInfo);
    void LogMediationAdShow(const Platform::AdInfo& adInfo);

    static constexpr const char* kMediationDebuggerOrder = "2,1";
    static constexpr const char* kFirstLoadSettingPrefix = "IS_FIRST_LOAD_AD_";
    static void ResetRunState() { _instance = nullptr; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnSdkInitialized(const Platform::AdSdkConfiguration& config);
    void SubscribeEvents();
    void OnLoaded(const std::string& unit, bool rewarded);
    void OnLoadFailed(const std::string& unit, const Platform::AdErrorInfo& error, bool rewarded);
    void OnLoadFinished(const std::string& unit);
    void StartRetry(float delay, bool rewarded);
    void HandToSdk(const std::string& unit, const std::string& placement, UnitAction shown, UnitAction clicked,
                   UnitAction closed, RewardAction rewarded, FailAction failed);
    void StartWait(std::string unit, std::string placement, UnitAction shown, UnitAction clicked, UnitAction closed,
                   RewardAction rewarded, FailAction failed);
    std::string FirstUnit(AdsType type) const;
    bool InterstitialDue(std::int64_t now) const { return now - preTime > interstitialSpace; }
    std::optional<std::string> PlacementOf(const std::string& unit);
    Platform::PropertyMap LoadProperties(const Platform::AdInfo& info) const;

    static inline QXAdManager* _instance = nullptr;
    bool _registered = false;
    bool _skipAd = false;
    std::int32_t _waitingRewards = 0;
    // The video handed to the service is on screen until it is hidden or fails to show.
    bool _rewardOnScreen = false;
    // The reward of the video on screen is still to be granted.
    bool _rewardPending = false;
};

}  // namespace QXGame
