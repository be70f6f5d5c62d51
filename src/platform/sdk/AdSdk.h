#pragma once
// The ad-mediation service as the game sees it, and its one stand-in. Every result arrives
// through the event callbacks a frame or more after the call (never inside it).
//
// The stand-in serves any unit id. By default a load succeeds one frame later and a rewarded
// show is watched to the end: displayed, paid, rewarded and hidden on the four frames after
// the request. Tests and the text shell set what the next loads and shows do.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/SdkCallbackQueue.h"

namespace QXGame::Platform {

class Host;

struct AdInfo {
    std::string adUnitIdentifier;
    std::string adFormat;
    std::string networkName;
    std::string networkPlacement;
    std::string placement;
    double revenue = 0.0;  // US dollars
    std::string revenuePrecision;
    std::string mediationId;
    std::string mediationPlacementId;
    std::string countryCode;
    std::string currency;
};

struct AdErrorInfo {
    int32_t code = 0;
    std::string codeName;
    std::string message;
};

struct AdReward {
    std::string label;
    int64_t amount = 0;
};

struct AdSdkConfiguration {
    std::string countryCode;
};

enum class AdViewPosition { BottomCenter, TopCenter };

using AdUnitCallback = std::function<void(const std::string& unit, const AdInfo&)>;
using AdErrorCallback = std::function<void(const std::string& unit, const AdErrorInfo&)>;
using AdDisplayErrorCallback = std::function<void(const std::string& unit, const AdErrorInfo&, const AdInfo&)>;
using AdRewardCallback = std::function<void(const std::string& unit, const AdReward&, const AdInfo&)>;
using AdFinishedCallback = std::function<void(const std::string& unit)>;

// What a unit kind reports; unset members are not called.
struct AdFormatEvents {
    AdUnitCallback loaded, displayed, clicked, hidden, revenuePaid, expanded, collapsed;
    AdErrorCallback loadFailed;
    AdDisplayErrorCallback displayFailed;
    AdRewardCallback rewardReceived;
    AdFinishedCallback loadFinished;
};

struct AdSdkEvents {
    std::function<void(const AdSdkConfiguration&)> sdkInitialized;
    AdFormatEvents rewarded, interstitial, banner, mrec;
};

class IAdSdk {
public:
    virtual ~IAdSdk() = default;
    // Handlers are read when an event is delivered, so subscribing late is fine.
    virtual AdSdkEvents& Events() = 0;

    virtual void Initialize(const std::string& appId, const std::string& appKey) = 0;
    virtual bool IsInitialized() const = 0;
    virtual void SetVerboseLogging(bool on) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    virtual AdSdkConfiguration Configuration() const = 0;

    virtual void LoadRewarded(const std::string& unit) = 0;
    virtual bool IsRewardedReady(const std::string& unit) const = 0;
    virtual void ShowRewarded(const std::string& unit, const std::string& placement) = 0;
    virtual void LoadInterstitial(const std::string& unit) = 0;
    virtual bool IsInterstitialReady(const std::string& unit) const = 0;
    virtual void ShowInterstitial(const std::string& unit, const std::string& placement) = 0;

    virtual void CreateBanner(const std::string& unit, AdViewPosition position) = 0;
    virtual void SetBannerBackgroundColor(const std::string& unit, float r, float g, float b, float a) = 0;
    virtual void ShowBanner(const std::string& unit) = 0;
    virtual void HideBanner(const std::string& unit) = 0;
    virtual void CreateMRec(const std::string& unit, AdViewPosition position) = 0;
    virtual void ShowMRec(const std::string& unit) = 0;
    virtual void HideMRec(const std::string& unit) = 0;

    // The ads the latest finished load of the unit went through (the waterfall), or none.
    virtual std::optional<std::vector<AdInfo>> LatestLoadInfo(const std::string& unit) const = 0;
    virtual void ShowMediationDebugger(int32_t backend) = 0;
};

class StandInAdSdk final : public IAdSdk {
public:
    enum class LoadOutcome { Ok, Fail, NoFill };
    // Watched: displayed, paid, rewarded, hidden. ClosedEarly: displayed, paid, hidden.
    // Fail: display failed. NoFill is applied at once: the unit drops its loaded ad and its
    // next load finds none.
    enum class ShowOutcome { Watched, ClosedEarly, Fail, NoFill };

    explicit StandInAdSdk(Host& host);

    AdSdkEvents& Events() override { return _events; }
    void Initialize(const std::string& appId, const std::string& appKey) override;
    bool IsInitialized() const override { return _initialized; }
    void SetVerboseLogging(bool on) override { _verbose = on; }
    void SetUserId(const std::string& userId) override { _userId = userId; }
    AdSdkConfiguration Configuration() const override { return {_countryCode}; }

    void LoadRewarded(const std::string& unit) override { Load(unit, true); }
    bool IsRewardedReady(const std::string& unit) const override { return Ready(unit); }
    void ShowRewarded(const std::string& unit, const std::string& placement) override { Show(unit, placement, true); }
    void LoadInterstitial(const std::string& unit) override { Load(unit, false); }
    bool IsInterstitialReady(const std::string& unit) const override { return Ready(unit); }
    void ShowInterstitial(const std::string& unit, const std::string& placement) override {
        Show(unit, placement, false);
    }

    void CreateBanner(const std::string& unit, AdViewPosition) override { CreateView(unit, true); }
    void SetBannerBackgroundColor(const std::string& unit, float r, float g, float b, float a) override;
    void ShowBanner(const std::string& unit) override { Record("show banner " + unit); }
    void HideBanner(const std::string& unit) override { Record("hide banner " + unit); }
    void CreateMRec(const std::string& unit, AdViewPosition) override { CreateView(unit, false); }
    void ShowMRec(const std::string& unit) override { Record("show mrec " + unit); }
    void HideMRec(const std::string& unit) override { Record("hide mrec " + unit); }

    std::optional<std::vector<AdInfo>> LatestLoadInfo(const std::string& unit) const override;
    void ShowMediationDebugger(int32_t backend) override { Record("debugger " + std::to_string(backend)); }

    // ---- scripting ----
    enum class Kind { Any, Rewarded, Interstitial };
    // The next `times` loads (of that kind of unit) end this way; later ones succeed.
    void ScriptLoads(LoadOutcome outcome, int32_t times = 1, Kind kind = Kind::Any);
    void ScriptNextShow(ShowOutcome outcome);
    // The next finished load reports an empty waterfall.
    void ScriptEmptyLoadInfo() { _emptyInfoNext = true; }
    // What a paid impression is worth and who served it.
    void SetImpression(double revenue, std::string networkName);
    void SetCountryCode(std::string code) { _countryCode = std::move(code); }
    // The unit on screen is clicked (nothing when no ad of it is on screen).
    void Click(const std::string& unit);
    // A banner's impression is paid.
    void PayBanner(const std::string& unit);
    // Shows from now on are (not) paid: an unpaid video sends no revenue event.
    void SetPaysImpressions(bool pays) { _pays = pays; }
    // The next watched video reports its reward twice, as a faulty network may.
    void ScriptDuplicateReward() { _duplicateReward = true; }

    // Every call the game made, in order ("load rewarded U", "show rewarded U P", ...).
    const std::vector<std::string>& Calls() const { return _calls; }
    bool Verbose() const { return _verbose; }
    const std::string& UserId() const { return _userId; }
    int32_t PendingDeliveries() const { return static_cast<int32_t>(_queue.Pending()); }

private:
    struct Unit {
        bool ready = false;
        bool loading = false;
        bool onScreen = false;
        bool rewarded = true;
        std::string placement;
        std::optional<std::vector<AdInfo>> lastLoad;
    };
    void Record(std::string call) { _calls.push_back(std::move(call)); }
    void CreateView(const std::string& unit, bool banner);
    bool Ready(const std::string& unit) const;
    void Load(const std::string& unit, bool rewarded);
    void Show(const std::string& unit, const std::string& placement, bool rewarded);
    AdInfo Info(const std::string& unit, const Unit& u) const;
    AdFormatEvents& EventsOf(bool rewarded) { return rewarded ? _events.rewarded : _events.interstitial; }

    SdkCallbackQueue _queue;
    AdSdkEvents _events;
    bool _initialized = false;
    bool _verbose = false;
    std::string _userId;
    std::string _countryCode = "US";
    std::map<std::string, Unit> _units;
    std::deque<std::pair<Kind, LoadOutcome>> _loads;
    std::optional<ShowOutcome> _nextShow;
    bool _emptyInfoNext = false;
    bool _pays = true;
    bool _duplicateReward = false;
    double _revenue = 0.002;
    std::string _network = "StandInNetwork";
    std::vector<std::string> _calls;
};

}  // namespace QXGame::Platform
