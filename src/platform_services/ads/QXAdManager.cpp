/*
 * Runs rewarded, interstitial, banner and MREC ads on top of the mediation SDK. Init starts the
 * SDK, whose ready event subscribes the ad events and then loads the configured units; from there
 * SDK events drive reloads, retries, game callbacks and reports. A failed load leaves a delay that
 * Update turns into a waiting routine. Rewarded requests are held to one at a time by two flags
 * and a wait count, while interstitials are paced by preTime and interstitialSpace. Unit status
 * and placement live in the settings object, so a placement must be set before its show is
 * reported.
 */
#include "platform_services/ads/QXAdManager.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "core/data/DataTableAccess.h"
#include "platform/framework/GameEntry.h"
#include "platform/kernel/Host.h"
#include "platform/sdk/SdkServices.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SettingsStore.h"
#include "platform_services/AttributionManager.h"
#include "platform_services/QXLog.h"
#include "platform_services/QXSDKManager.h"
#include "platform_services/TestConfig.h"
#include "platform_services/ads/AdUtility.h"
#include "platform_services/analytics/Usage.h"
#include "platform_services/remote/RemoteConfigManager.h"
#include "tables/DataRows.h"

namespace QXGame {

namespace {

constexpr const char* TAG = "AD";

// The pointer can be null, so it has to be tested before use; HandToSdk relies on its callers
// having done so.
Platform::IAdSdk* Sdk() { return Platform::SdkServices::Ads; }

// These words go into the usage reports as well as the log, so changing them changes the reported
// ad type.
const char* TypeName(bool rewarded) { return rewarded ? "rewarded" : "interstitial"; }

// Whole decimal int32, spaces around allowed; anything else (or out of range) is no number.
std::optional<std::int32_t> ParseInt32(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // Blank text ends here, which also keeps front() below off an empty view.
    if (text.empty()) return std::nullopt;
    // from_chars accepts a minus sign but no plus, so a leading plus is taken off first.
    if (text.front() == '+') text.remove_prefix(1);
    std::int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed. from_chars stops at the first character that is not a digit, so "90s"
    // would read as 90 without the end check, while a number too large for int32 is reported
    // through ec.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Cuts at each separator and keeps empty pieces: "2,90;" cut at ';' gives "2,90" and "", and empty
// text gives one empty piece. The result therefore has at least one element, which lets the pacing
// code read pair[0] unchecked. The pieces are views, so the source text must outlive them.
std::vector<std::string_view> Split(std::string_view text, char at) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t next = text.find(at, start);
        parts.push_back(text.substr(start, next == std::string_view::npos ? std::string_view::npos : next - start));
        if (next == std::string_view::npos) break;
        start = next + 1;
    }
    return parts;
}

// Holds what is read from one platform's block of the remote pacing config. A missing normal text
// stays nullopt, which is told apart from an empty one; the two numbers stay 0 when missing.
struct PacingBlock {
    std::int32_t cold = 0;
    std::optional<std::string> normal;
    std::int32_t adrevenue_rate = 0;
};

// A member of int32 type: absent keeps the value; present but not an int32 is an error.
bool ReadInt32(const nlohmann::json& block, const char* key, std::int32_t& into, std::string& error) {
    auto it = block.find(key);
    if (it == block.end() || it->is_null()) return true;
    // A number written with a fraction, such as 90.0, is stored as a float and refused here.
    if (!it->is_number_integer()) {
        error = std::string(key) + " is not an integer";
        return false;
    }
    // The JSON library keeps parsed non-negative integers as unsigned, and one above the int64
    // range would not survive being read as int64, so each kind is compared in its own type.
    // 3000000000 is refused, while -5 takes the signed branch and fits.
    const bool fits = it->is_number_unsigned() ? it->get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max()
                                               : (it->get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                                                  it->get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max());
    if (!fits) {
        error = std::string(key) + " is out of range";
        return false;
    }
    into = static_cast<std::int32_t>(it->get<std::int64_t>());
    return true;
}

// Returns false with the reason in error. The block may be partly filled by then, so the caller
// keeps it only after a true result.
bool ReadBlock(const nlohmann::json& block, PacingBlock& out, std::string& error) {
    if (!block.is_object()) {
        error = "a platform block is not an object";
        return false;
    }
    if (!ReadInt32(block, "cold", out.cold, error) || !ReadInt32(block, "adrevenue_rate", out.adrevenue_rate, error))
        return false;
    // The iap text is checked for its type but not kept; a block whose iap is a number is refused
    // as a whole.
    for (const char* key : {"normal", "iap"}) {
        auto it = block.find(key);
        if (it == block.end() || it->is_null()) continue;
        if (!it->is_string()) {
            error = std::string(key) + " is not text";
            return false;
        }
        if (std::string_view(key) == "normal") out.normal = it->get<std::string>();
    }
    return true;
}

}  // namespace

// The branch is picked at compile time. In a release build _skipAd is not touched here, and the
// false result tells the caller that the switch did not take.
bool QXAdManager::SetSkipAd(bool on) {
    if constexpr (!TestConfig::EnableDebug) {
        (void)on;
        return false;
    } else {
        _skipAd = on;
        return true;
    }
}

// The result is kept because Start runs Init only for a registered component; one that did not
// register must not take over the SDK's event handlers.
void QXAdManager::Awake() { _registered = RegisterSoleInstance(_instance, this); }

void QXAdManager::Start() {
    if (_registered && !StartManually) Init();
}

// The check keeps a component that is not the current instance from clearing the pointer to the
// one still in use.
void QXAdManager::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

// Gives the unit id that the show and ready calls use for a format, or an empty string before Init
// has loaded the settings. The load methods turn an empty id away.
std::string QXAdManager::FirstUnit(AdsType type) const {
    return _setting ? _setting->GetAdsItem(type).androidAdUnitId : std::string();
}

// Does its work once. It hooks the ready event, loads the settings and hands logging mode and user
// id to the SDK before starting it; loading ads is left to the ready event.
void QXAdManager::Init() {
    QXLog::Log(TAG, "init ad module..");
    if (isInitAdManager) return;
    Platform::IAdSdk* sdk = Sdk();
    if (sdk) {
        // The handler holds a component reference rather than this, because it is stored in the
        // SDK's event table and may be called after the manager is gone. Get is asked at call
        // time, and a null result drops the event.
        Platform::ComponentRef<QXAdManager> self(this);
        // Hooked up before Initialize, so the ready event is not missed even if it is raised
        // inside that call.
        sdk->Events().sdkInitialized = [self](const Platform::AdSdkConfiguration& config) {
            if (QXAdManager* m = self.Get()) m->OnSdkInitialized(config);
        };
    }
    _setting = QXSettings::Load();
    if (_setting && sdk) {
        const std::string id = QXSDKManager::GetDistinctId();
        QXLog::Log(TAG, "analytics id " + RedactId(id));
        sdk->SetVerboseLogging(TestConfig::EnableDebug);
        sdk->SetUserId(id);
        const DRAdMediationConfig* global = nullptr;
        if (const auto* table = GameTable<DRAdMediationConfig>())
            global = table->GetDataRow([](const DRAdMediationConfig& row) { return row.AdUnitId == "global_config"; });
        if (!global || global->Config.empty()) QXLog::LogW(TAG, "no global ad configuration");
        else QXLog::Log(TAG, "global ad configuration: " + global->Config);
        Platform::Host* host = Platform::Host::Current();
        // With no host to ask, the platform counts as Android, which decides both the app id and
        // the key.
        const bool android = !host || host->Device().platformName == "Android";
        sdk->Initialize(android ? _setting->adAppIdAndroid : _setting->adAppIdOther,
                        android ? _setting->adAppKeyAndroid : _setting->adAppKeyOther);
    } else {
        QXLog::LogE(TAG, "Init QxSettings Please!!!");
    }
    // Set on the error path too, so a second call does nothing even when the settings or the SDK
    // were missing. The flag means that Init has run, not that the SDK is ready, which is why
    // other methods still test _setting and the SDK pointer.
    isInitAdManager = true;
}

// The caller need not know how far the start has come: a callback set after the ready event was
// handled runs at once, and an earlier one is kept for that event.
void QXAdManager::setInitCallback(std::function<void(bool)> callback) {
    sdkInitAction = std::move(callback);
    if (_sdkInitComplete && sdkInitAction) sdkInitAction(true);
}

// Sets what StartWait uses when no video is ready. The time is in seconds. A wait already running
// keeps the limit it started with, but ends with the newly set close and toast actions.
void QXAdManager::EnableWaitForRetry(bool enable, float waitTime, Action showLoading, Action closeLoading, Action showFailToast) {
    waitTimeForRetry = waitTime;
    waitForRetry = enable;
    showLoadingAction = std::move(showLoading);
    closeLoadingAction = std::move(closeLoading);
    showFailToastAction = std::move(showFailToast);
}

// The ready callback runs first, before the ad events are hooked and before _sdkInitComplete is
// set, so a banner asked for from inside it is not shown.
void QXAdManager::OnSdkInitialized(const Platform::AdSdkConfiguration& config) {
    (void)config;
    QXLog::Log(TAG, std::string("ad SDK ready; ready callback ") + (sdkInitAction ? "set" : "not set"));
    if (sdkInitAction) sdkInitAction(true);
    // The handlers must be in place before the first load, or its result could go unheard and the
    // unit's status would not be updated.
    SubscribeEvents();
    if (_setting) {
        // Walks a copy because the load methods call back into the settings object that owns the
        // list.
        for (const QXAdsItem& item : std::vector<QXAdsItem>(_setting->adsItems)) {
            switch (item.adsType) {
                case AdsType::Banner: loadBannerAD(item.androidAdUnitId, Platform::AdViewPosition::BottomCenter); break;
                case AdsType::Reward: loadRewardedAD(item.androidAdUnitId); break;
                case AdsType::Interstitial: loadInterstitialAD(item.androidAdUnitId); break;
            }
        }
        loadMRecAD();
    }
    _sdkInitComplete = true;
}

// Fills the SDK's event table. Rewarded and interstitial ads share the handlers that differ by no
// more than a name and a flag; the handlers for hiding, failed display and rewards differ in their
// steps and are set one by one.
void QXAdManager::SubscribeEvents() {
    Platform::IAdSdk* sdk = Sdk();
    if (!sdk) return;
    Platform::ComponentRef<QXAdManager> self(this);
    // Wraps a handler so that it receives the manager as its first argument and is skipped once
    // the manager is gone. Both self and f are copied into the returned lambda, since the locals
    // here end with this method while the handlers stay with the SDK.
    auto with = [self](auto f) {
        return [self, f](auto&&... args) {
            if (QXAdManager* m = self.Get()) f(*m, args...);
        };
    };
    Platform::AdSdkEvents& ev = sdk->Events();
    for (bool rewarded : {true, false}) {
        Platform::AdFormatEvents& e = rewarded ? ev.rewarded : ev.interstitial;
        e.loaded = with([rewarded](QXAdManager& m, const std::string& unit, const Platform::AdInfo&) { m.OnLoaded(unit, rewarded); });
        e.loadFailed = with([rewarded](QXAdManager& m, const std::string& unit, const Platform::AdErrorInfo& error) {
            m.OnLoadFailed(unit, error, rewarded);
        });
        e.loadFinished = with([](QXAdManager& m, const std::string& unit) { m.OnLoadFinished(unit); });
        e.displayed = with([rewarded](QXAdManager& m, const std::string& unit, const Platform::AdInfo& info) {
            QXLog::Log(TAG, std::string(TypeName(rewarded)) + " displayed " + unit);
            m._recordShown(unit, TypeName(rewarded));
            // The pointer leads to the event's own argument, so a game callback that needs the
            // data later should copy it.
            if (rewarded && m.rewardShowAction) m.rewardShowAction(unit, &info);
        });
        e.clicked = with([rewarded](QXAdManager& m, const std::string& unit, const Platform::AdInfo& info) {
            QXLog::Log(TAG, std::string(TypeName(rewarded)) + " clicked " + unit);
            m._recordClick(unit, TypeName(rewarded));
            if (rewarded && m.rewardClickAction) m.rewardClickAction(unit, &info);
        });
        e.revenuePaid = with([rewarded](QXAdManager& m, const std::string& unit, const Platform::AdInfo& info) {
            QXLog::Log(TAG, std::string(TypeName(rewarded)) + " revenue paid " + unit);
            // Paid revenue lifts one of the two show flags, but _rewardOnScreen stays set until
            // the video is hidden or fails to display, so a new request before then is still
            // refused.
            if (rewarded) m.isShowingReward = false;
            m._recordAdRevenuePaid(info);
            // Interstitials are counted when revenue is paid and rewarded videos when the reward
            // arrives, so a video that gives no reward adds nothing to the counters.
            if (!rewarded) Utility::AddIntersAdCount();
        });
    }
    // isShowingReward is cleared last, so a new video asked for from inside the fail action is
    // refused; requests are accepted again once this handler is done.
    ev.rewarded.displayFailed = with([](QXAdManager& m, const std::string& unit, const Platform::AdErrorInfo& error,
                                        const Platform::AdInfo& info) {
        QXLog::LogE(TAG, "rewarded display failed " + error.codeName + ": " + error.message);
        m._rewardOnScreen = false;
        m._rewardPending = false;
        if (m.rewardShowFailAction) m.rewardShowFailAction(unit, &error, &info);
        m.loadRewardedAD(unit);
        m.isShowingReward = false;
    });
    // Both show flags are cleared before the close action, so the game can ask for the next video
    // from inside it.
    ev.rewarded.hidden = with([](QXAdManager& m, const std::string& unit, const Platform::AdInfo& info) {
        QXLog::Log(TAG, "rewarded hidden " + unit);
        m._rewardOnScreen = false;
        m._rewardPending = false;
        m.isShowingReward = false;
        if (m.rewardCloseAction) m.rewardCloseAction(unit, &info);
        // A closed rewarded video restarts the interstitial interval too, so an interstitial does
        // not follow right behind it.
        m.preTime = Utility::getUnixTimestamp();
        m.loadRewardedAD(unit);
    });
    ev.rewarded.rewardReceived = with([](QXAdManager& m, const std::string& unit, const Platform::AdReward& reward,
                                         const Platform::AdInfo& info) {
        // One show pays one reward. HandToSdk sets the flag and the first reward clears it before
        // the game callback runs, so a repeated event neither counts nor pays again.
        if (!m._rewardPending) {
            QXLog::LogW(TAG, "a second reward for the same video of " + unit + " is ignored");
            return;
        }
        m._rewardPending = false;
        QXLog::Log(TAG, "rewarded reward received " + unit);
        Utility::AddRewardAdCount();
        m.preTime = Utility::getUnixTimestamp();
        if (m.rewardRewardedAction) m.rewardRewardedAction(unit, &reward, &info);
    });
    ev.interstitial.hidden = with([](QXAdManager& m, const std::string& unit, const Platform::AdInfo&) {
        QXLog::Log(TAG, "interstitial hidden " + unit);
        // The interval is measured from the closing of the ad, so the time spent watching it does
        // not count.
        m.preTime = Utility::getUnixTimestamp();
        if (m.interstitialCloseAction) m.interstitialCloseAction(unit);
        m.loadInterstitialAD(unit);
    });
    // A failed display still runs the close action, because showInterstitialAD has already
    // returned true and the game may be waiting for the ad to end. preTime is left alone, so the
    // interval does not restart for an ad nobody saw.
    ev.interstitial.displayFailed = with([](QXAdManager& m, const std::string& unit, const Platform::AdErrorInfo& error,
                                            const Platform::AdInfo&) {
        QXLog::LogE(TAG, "interstitial display failed " + error.codeName + ": " + error.message);
        m.loadInterstitialAD(unit);
        if (m.interstitialCloseAction) m.interstitialCloseAction(unit);
    });
    // Handlers that do no more than log use no manager, so they go without the component
    // reference.
    ev.banner.clicked = [](const std::string& unit, const Platform::AdInfo&) { QXLog::Log(TAG, "banner clicked " + unit); };
    ev.banner.loaded = [](const std::string& unit, const Platform::AdInfo&) { QXLog::Log(TAG, "banner loaded " + unit); };
    ev.banner.loadFailed = [](const std::string& unit, const Platform::AdErrorInfo& e) {
        QXLog::Log(TAG, "banner load failed " + unit + " " + e.codeName);
    };
    // For banners the paid event serves as the sign of a show; it does not lead to the revenue
    // reports.
    ev.banner.revenuePaid = with([](QXAdManager& m, const std::string& unit, const Platform::AdInfo&) { m._recordShown(unit, "banner"); });
    // Capturing the bare pointer works because the names passed in are string literals, which live
    // as long as the program.
    auto mrecLog = [](const char* what) {
        return [what](const std::string& unit, const Platform::AdInfo&) { QXLog::Log(TAG, std::string("mrec ") + what + " " + unit); };
    };
    ev.mrec.loaded = mrecLog("loaded");
    ev.mrec.clicked = mrecLog("clicked");
    ev.mrec.revenuePaid = mrecLog("revenue paid");
    ev.mrec.expanded = mrecLog("expanded");
    ev.mrec.collapsed = mrecLog("collapsed");
    ev.mrec.loadFailed = [](const std::string& unit, const Platform::AdErrorInfo& e) {
        QXLog::Log(TAG, "mrec load failed " + unit + " " + e.codeName);
    };
}

// ---- loading and back-off ----

void QXAdManager::loadRewardedAD(const std::string& id) {
    QXLog::Log(TAG, "load rewarded " + id);
    Platform::IAdSdk* sdk = Sdk();
    // A unit with an ad ready is left alone, so repeated calls do not load over it.
    if (!_setting || id.empty() || !sdk || sdk->IsRewardedReady(id)) return;
    _setting->RefreshAdItem(id);
    // Going back to Default clears an earlier Failed, so a pending retry passes over this unit. It
    // has to come before LoadRewarded, or a result reported during that call would be overwritten.
    _setting->SetStatus(id, AdsStatus::Default);
    sdk->LoadRewarded(id);
}

// Takes the same steps as loadRewardedAD, and their order matters for the same reason.
void QXAdManager::loadInterstitialAD(const std::string& id) {
    QXLog::Log(TAG, "load interstitial " + id);
    Platform::IAdSdk* sdk = Sdk();
    if (!_setting || id.empty() || !sdk || sdk->IsInterstitialReady(id)) return;
    _setting->RefreshAdItem(id);
    _setting->SetStatus(id, AdsStatus::Default);
    sdk->LoadInterstitial(id);
}

// Creates the banner; showBannerAD asks for its display later. No status is set, since the retry
// path handles rewarded and interstitial units only.
void QXAdManager::loadBannerAD(const std::string& id, Platform::AdViewPosition position) {
    QXLog::Log(TAG, "load banner " + id);
    Platform::IAdSdk* sdk = Sdk();
    if (!_setting || id.empty() || !sdk) return;
    sdk->CreateBanner(id, position);
    _setting->RefreshAdItem(id);
    sdk->SetBannerBackgroundColor(id, 0, 0, 0, 0);
}

// The MREC unit has its own id in the settings, outside adsItems. Leaving that id empty turns the
// format off, as create, show and hide then return early.
void QXAdManager::loadMRecAD() {
    Platform::IAdSdk* sdk = Sdk();
    if (!_setting || _setting->mrecAdUnitId.empty() || !sdk) return;
    QXLog::Log(TAG, "load mrec");
    sdk->CreateMRec(_setting->mrecAdUnitId, Platform::AdViewPosition::BottomCenter);
}

// A success resets the failure count, so the next failure starts again with a 2 second delay. The
// count belongs to the format, not the unit: one unit's success also resets the back-off of the
// others in that format.
void QXAdManager::OnLoaded(const std::string& unit, bool rewarded) {
    QXLog::Log(TAG, std::string(TypeName(rewarded)) + " loaded " + unit);
    _recordLoaded(unit, TypeName(rewarded));
    (rewarded ? rewardedRetryAttempt : interstitialRetryAttempt) = 0;
    if (_setting) _setting->SetStatus(unit, AdsStatus::Ok);
}

// The delay is 2 to the power of the failure count: 2 seconds after the first failure, then 4,
// then 8. Once the count reaches the cap, no delay is set and the unit is not marked Failed. With
// a cap of 6, five failures in a row are each followed by a retry and the sixth is not.
void QXAdManager::OnLoadFailed(const std::string& unit, const Platform::AdErrorInfo& error, bool rewarded) {
    QXLog::Log(TAG, std::string(TypeName(rewarded)) + " load failed " + error.codeName + ": " + error.message);
    _recordLoadFailed(unit, TypeName(rewarded));
    std::int32_t& attempt = rewarded ? rewardedRetryAttempt : interstitialRetryAttempt;
    // Failures past the cap still raise the count, so it is held at the int32 maximum rather than
    // overflowing.
    if (attempt < std::numeric_limits<std::int32_t>::max()) ++attempt;
    const std::int32_t cap = rewarded ? maxRewardedRetryAttempt : maxInterstitialRetryAttempt;
    if (attempt < cap) {
        (rewarded ? loadRewardAdDelaySeconds : loadInterstitialAdDelaySeconds) = std::ldexp(1.0f, attempt);
        if (_setting) _setting->SetStatus(unit, AdsStatus::Failed);
    }
}

void QXAdManager::OnLoadFinished(const std::string& unit) {
    Platform::IAdSdk* sdk = Sdk();
    if (!sdk) return;
    const std::optional<std::vector<Platform::AdInfo>> infos = sdk->LatestLoadInfo(unit);
    // Both reports take their main fields from the first entry, so a missing or empty list ends
    // here.
    if (!infos || infos->empty()) return;
    LogFirstLoadAdEvent(unit, *infos);
    LogAdLoadEvent(*infos);
}

// The failure handler just writes a delay, and the routine is started here. Zero means nothing is
// pending. A second failure in the same format before this runs overwrites the delay, and one
// routine then serves both units.
void QXAdManager::Update() {
    if (loadRewardAdDelaySeconds > 0) {
        StartRetry(loadRewardAdDelaySeconds, true);
        loadRewardAdDelaySeconds = 0;
    }
    if (loadInterstitialAdDelaySeconds > 0) {
        StartRetry(loadInterstitialAdDelaySeconds, false);
        loadInterstitialAdDelaySeconds = 0;
    }
}

// Waits for the delay, then reloads the format's units whose status is Failed. The status is read
// after the wait, so a unit loaded in the meantime is passed over.
void QXAdManager::StartRetry(float delay, bool rewarded) {
    Platform::Host* host = Platform::Host::Current();
    if (!host) return;
    Platform::ComponentRef<QXAdManager> self(this);
    host->Scheduler().StartWithOwner(gameObjectRef(), [self, delay, rewarded]() -> Platform::Routine {
        // Scaled game time: a hidden game (time scale 0) does not retry.
        double waited = 0.0;
        while (waited < delay) {
            co_yield Platform::Wait::NextFrame();
            // A frame without a host adds no time.
            if (Platform::Host* h = Platform::Host::Current()) waited += h->Time().deltaTime;
        }
        // The manager may have been destroyed during the wait, so the pointer is fetched only now.
        QXAdManager* m = self.Get();
        if (!m || !m->_setting) co_return;
        QXLog::Log(TAG, std::string("retry loading ") + TypeName(rewarded) + " after " + std::to_string(delay) + " s");
        const AdsType type = rewarded ? AdsType::Reward : AdsType::Interstitial;
        for (const QXAdsItem& item : std::vector<QXAdsItem>(m->_setting->adsItems)) {
            if (item.adsType != type || item.status != AdsStatus::Failed) continue;
            if (rewarded) m->loadRewardedAD(item.androidAdUnitId);
            else m->loadInterstitialAD(item.androidAdUnitId);
        }
    });
}

// ---- rewarded ----

bool QXAdManager::IsRewardedAdReady() {
    if (!isInitAdManager) {
        QXLog::LogW(TAG, "Ad is not inited");
        return false;
    }
    Platform::IAdSdk* sdk = Sdk();
    if (!_setting || !sdk) return false;
    const std::string unit = FirstUnit(AdsType::Reward);
    if (sdk->IsRewardedReady(unit)) return true;
    // Asking is enough to start a load, so a later call can succeed without the game loading
    // anything itself.
    loadRewardedAD(unit);
    return false;
}

// The caller must have checked the SDK pointer and that no video is on screen, because the actions
// of the previous video are overwritten. Actions and flags are set before ShowRewarded, so an
// event raised inside that call already finds them.
void QXAdManager::HandToSdk(const std::string& unit, const std::string& placement, UnitAction shown, UnitAction clicked,
                            UnitAction closed, RewardAction rewarded, FailAction failed) {
    rewardShowAction = std::move(shown);
    rewardClickAction = std::move(clicked);
    rewardCloseAction = std::move(closed);
    rewardRewardedAction = std::move(rewarded);
    rewardShowFailAction = std::move(failed);
    isShowingReward = true;
    _rewardOnScreen = true;
    _rewardPending = true;
    Sdk()->ShowRewarded(unit, placement);
}

// Shows a ready video, or calls failed and, if waiting is enabled, starts a wait that may still
// show one. For a single request failed can thus come first and the other actions later. Error and
// info are null when failed is called from here, as the SDK was not asked to show anything.
void QXAdManager::showRewardedAD(const std::string& placementID, UnitAction shown, UnitAction clicked, UnitAction closed,
                                 RewardAction rewarded, FailAction failed) {
    const std::string unit = FirstUnit(AdsType::Reward);
    // With the skip switch on, the reward is granted without a video, even before Init, when the
    // unit id is empty. Reward and info are null, so the action must accept null pointers.
    if (_skipAd) {
        if (rewarded) rewarded(unit, nullptr, nullptr);
        return;
    }
    Platform::IAdSdk* sdk = Sdk();
    if (!isInitAdManager || !_setting || !sdk) {
        QXLog::LogW(TAG, "Ad is not inited");
        if (failed) failed(unit, nullptr, nullptr);
        return;
    }
    // During a wait neither show flag is set yet, so the wait count has to be tested as well;
    // without it a second request could start its own wait or show beside the first.
    if (_rewardOnScreen || isShowingReward || _waitingRewards > 0) {
        QXLog::LogW(TAG, "a rewarded video is already waiting or on screen; request refused");
        if (failed) failed(unit, nullptr, nullptr);
        return;
    }
    // Comes before the report, because _recordShouldShow reads the placement back from the
    // settings.
    _setting->SetPlacementID(unit, placementID);
    _recordShouldShow(unit, "rewarded");
    if (sdk->IsRewardedReady(unit)) {
        HandToSdk(unit, placementID, std::move(shown), std::move(clicked), std::move(closed), std::move(rewarded),
                  std::move(failed));
        return;
    }
    loadRewardedAD(unit);
    if (failed) failed(unit, nullptr, nullptr);
    if (waitForRetry)
        StartWait(unit, placementID, std::move(shown), std::move(clicked), std::move(closed), std::move(rewarded),
                  std::move(failed));
}

// Checks once a frame until a video is ready or the time is up, then hands over to the SDK or
// shows the fail toast. The arguments are taken by value because the routine goes on after the
// caller has returned.
void QXAdManager::StartWait(std::string unit, std::string placement, UnitAction shown, UnitAction clicked, UnitAction closed,
                            RewardAction rewarded, FailAction failed) {
    Platform::Host* host = Platform::Host::Current();
    if (!host) return;
    // Raised here rather than inside the routine, so a second request made before the routine's
    // first step is already refused.
    ++_waitingRewards;
    Platform::ComponentRef<QXAdManager> self(this);
    host->Scheduler().StartWithOwner(gameObjectRef(), [self, unit, placement, shown, clicked, closed, rewarded,
                                                        failed]() -> Platform::Routine {
        QXAdManager* m = self.Get();
        if (!m) co_return;
        if (m->showLoadingAction) m->showLoadingAction();
        float tick = 0.0f;
        const float limit = m->waitTimeForRetry;
        while (true) {
            co_yield Platform::Wait::NextFrame();
            // Fetched again after each yield, since the manager can be destroyed between frames
            // and the old pointer would dangle.
            m = self.Get();
            if (!m) co_return;
            if (Platform::Host* h = Platform::Host::Current()) tick += h->Time().deltaTime;
            Platform::IAdSdk* sdk = Sdk();
            // With a limit of 3 and frames of half a second, the sixth frame ends the wait at the
            // latest.
            if ((sdk && sdk->IsRewardedReady(unit)) || tick >= limit) break;
        }
        // Lowered before the actions run, so a request made from inside them is not refused on
        // account of this finished wait.
        --m->_waitingRewards;
        if (m->closeLoadingAction) m->closeLoadingAction();
        Platform::IAdSdk* sdk = Sdk();
        // The loop also ends on the time limit, so readiness is asked again; a video that became
        // ready in the last frame is still shown. The close action may itself have started another
        // video, and the on-screen test keeps this one from replacing its actions.
        if (sdk && sdk->IsRewardedReady(unit) && !m->_rewardOnScreen)
            m->HandToSdk(unit, placement, shown, clicked, closed, rewarded, failed);
        else if (m->showFailToastAction)
            m->showFailToastAction();
    });
}

// ---- interstitial, banner, MREC ----

bool QXAdManager::IsInterstitialReady() {
    if (!isInitAdManager) {
        QXLog::LogW(TAG, "Ad is not inited");
        return false;
    }
    const std::int64_t now = Utility::getUnixTimestamp();
    QXLog::Log(TAG, "interstitial elapsed " + std::to_string(now - preTime) + " interval " + std::to_string(interstitialSpace));
    // Pacing is tested first, so an interstitial that is not yet due is reported as not ready
    // without starting a load.
    if (!InterstitialDue(now)) return false;
    Platform::IAdSdk* sdk = Sdk();
    const std::string unit = FirstUnit(AdsType::Interstitial);
    if (sdk && sdk->IsInterstitialReady(unit)) return true;
    loadInterstitialAD(unit);
    return false;
}

// The immediate flag skips the interval but not the readiness check. When nothing is shown,
// onClose runs before the method returns false; otherwise it is kept for the hidden or
// display-failed event. A caller can therefore continue from onClose in either case.
bool QXAdManager::showInterstitialAD(const std::string& placementID, bool immediate, std::function<void(const std::string&)> onClose) {
    const std::string unit = FirstUnit(AdsType::Interstitial);
    const std::int64_t now = Utility::getUnixTimestamp();
    QXLog::Log(TAG, "interstitial elapsed " + std::to_string(now - preTime) + " interval " + std::to_string(interstitialSpace));
    if (!immediate && !InterstitialDue(now)) {
        if (onClose) onClose(unit);
        return false;
    }
    if (_setting) _setting->SetPlacementID(unit, placementID);
    _recordShouldShow(unit, "interstitial");
    Platform::IAdSdk* sdk = Sdk();
    if (sdk && sdk->IsInterstitialReady(unit)) {
        sdk->ShowInterstitial(unit, placementID);
        interstitialCloseAction = std::move(onClose);
        // The loaded ad is used up by the show, so the unit goes back from Ok to Default.
        if (_setting) _setting->SetStatus(unit, AdsStatus::Default);
        return true;
    }
    if (onClose) onClose(unit);
    loadInterstitialAD(unit);
    return false;
}

// Banner units are created while the ready event is handled, so a call before that has finished is
// dropped, not queued.
void QXAdManager::showBannerAD(const std::string& placementID) {
    Platform::IAdSdk* sdk = Sdk();
    if (!_sdkInitComplete || !_setting || !sdk) return;
    const std::string unit = FirstUnit(AdsType::Banner);
    _setting->SetPlacementID(unit, placementID);
    sdk->ShowBanner(unit);
}

void QXAdManager::hideBannerAD(const std::string& placementID) {
    Platform::IAdSdk* sdk = Sdk();
    if (!_sdkInitComplete || !_setting || !sdk) return;
    const std::string unit = FirstUnit(AdsType::Banner);
    // The placement is set on hiding too, so a later banner report carries the name from the last
    // call, whether it showed or hid the banner.
    _setting->SetPlacementID(unit, placementID);
    sdk->HideBanner(unit);
}

void QXAdManager::showMRecAD(const std::string& placementID) {
    (void)placementID;
    Platform::IAdSdk* sdk = Sdk();
    if (!_setting || _setting->mrecAdUnitId.empty() || !sdk) return;
    sdk->ShowMRec(_setting->mrecAdUnitId);
}

void QXAdManager::hideMRecAD(const std::string& placementID) {
    (void)placementID;
    Platform::IAdSdk* sdk = Sdk();
    if (!_setting || _setting->mrecAdUnitId.empty() || !sdk) return;
    sdk->HideMRec(_setting->mrecAdUnitId);
    // Asks for the MREC again at once, ahead of the next show.
    loadMRecAD();
}

// ---- pacing ----

void QXAdManager::setInterstitialSpace(std::int32_t interval, std::int32_t coldStart) {
    interstitialSpace = interval;
    // Sets preTime so that the elapsed time reaches the interval after coldStart seconds. With a
    // clock of 1000, an interval of 120 and a coldStart of 30, preTime becomes 910: 90 seconds
    // already count and 30 more fill the interval. The sum is done in 64 bits, so two int32
    // settings cannot overflow it.
    preTime = Utility::getUnixTimestamp() + std::int64_t{coldStart} - std::int64_t{interval};
}

// Reads the remote pacing JSON and applies it only after the checks have passed; on an error the
// interval, the rate and preTime stay as they were. At init the clock is restarted with the cold
// start as well, while a later change swaps just the interval and keeps the time of the last ad.
void QXAdManager::ChangeInterstitialInterval(bool isInit) {
    const std::string text = RemoteConfigManager::Instance().InterstitialAdConfig();
    QXLog::Log(TAG, "==> remote admanager config: " + text);
    std::string error;
    // The last argument turns exceptions off, so broken text comes back as a discarded value to be
    // tested below.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    bool valid = !doc.is_discarded() && doc.is_object();
    if (!valid) error = "not a JSON object";
    std::optional<PacingBlock> android;
    // Both blocks are checked, and an error in the ios block rejects the whole config, although
    // only the android values are used.
    for (const char* key : {"ios", "android"}) {
        if (!valid) break;
        auto it = doc.find(key);
        if (it == doc.end() || it->is_null()) continue;
        PacingBlock block;
        valid = ReadBlock(*it, block, error);
        if (valid && std::string_view(key) == "android") android = block;
    }
    std::int32_t interval = 0;
    std::int32_t cold = 0;
    std::optional<std::int32_t> rate;
    if (valid && android) {
        // An android block without normal text is an error, unlike a config with no android block,
        // which gets the defaults.
        if (!android->normal) {
            valid = false;
            error = "android has no normal pairs";
        } else {
            cold = android->cold;
            const auto parts = Split(*android->normal, ';');
            std::int32_t maxA = 0;
            std::int32_t fallback = 0;
            // Pairs are walked from last to first, so among those whose first number is at least
            // 2, the one written earliest wins. For "1,60;2,90;3,45" the interval becomes 45, then
            // 90, and the pair starting with 1 leaves it at 90.
            for (auto it = parts.rbegin(); it != parts.rend() && valid; ++it) {
                const auto pair = Split(*it, ',');
                const std::optional<std::int32_t> a = ParseInt32(pair[0]);
                // A trailing semicolon leaves an empty piece, which is skipped here. A readable
                // number without a comma, such as "2", instead rejects the whole config below.
                if (!a) continue;
                if (pair.size() < 2) {
                    valid = false;
                    error = "the pair \"" + std::string(*it) + "\" has no interval";
                    break;
                }
                const std::optional<std::int32_t> b = ParseInt32(pair[1]);
                if (!b) continue;  // a pair whose interval does not read is skipped
                if (*a >= 2) interval = *b;
                // Remembers the interval of the pair with the largest first number above 0, for
                // use when the choice above gives nothing positive: "1,60" alone yields 60.
                if (*a > maxA) {
                    maxA = *a;
                    fallback = *b;
                }
            }
            rate = android->adrevenue_rate;
            if (interval <= 0) interval = fallback > 0 ? fallback : 120;
        }
    } else if (valid) {
        // A config without an android block is valid. The rate stays unset here, so adrevenue_rate
        // keeps its earlier value.
        interval = 120;
    }
    if (!valid) {
        QXLog::LogE(TAG, "==> remote admanager config DeserializeObject failed: " + error);
        return;
    }
    QXLog::Log(TAG, "==> remote admanager config DeserializeObject success!");
    if (rate) adrevenue_rate = *rate;
    // A cold start that is missing, zero or negative becomes 120 seconds.
    if (cold <= 0) cold = 120;
    QXLog::Log(TAG, "==> remote admanager interval: " + std::to_string(interval) + " coldStart: " + std::to_string(cold));
    if (isInit) setInterstitialSpace(interval, cold);
    else interstitialSpace = interval;
}

// ---- reporting ----

std::optional<std::string> QXAdManager::PlacementOf(const std::string& unit) {
    if (!_setting || !_setting->GetAdsItemByAdUnitId(unit)) return std::nullopt;
    return _setting->GetPlacementID(unit);
}

void QXAdManager::_recordShouldShow(const std::string& unit, const std::string& adType) {
    QXSDKManager::GetUsage().recordADShouldShow(unit, adType, PlacementOf(unit));
}
void QXAdManager::_recordShown(const std::string& unit, const std::string& adType) {
    QXSDKManager::GetUsage().recordADShown(unit, adType, PlacementOf(unit));
}
void QXAdManager::_recordClick(const std::string& unit, const std::string& adType) {
    QXSDKManager::GetUsage().recordADClick(unit, adType, PlacementOf(unit));
}
// Load reports go out without a placement, since that name is set by the show calls.
void QXAdManager::_recordLoaded(const std::string& unit, const std::string& adType) {
    QXSDKManager::GetUsage().recordADLoaded(unit, adType);
}
void QXAdManager::_recordLoadFailed(const std::string& unit, const std::string& adType) {
    QXSDKManager::GetUsage().recordADLoadFail(unit, adType);
}

// Shared by the two load events and the ad-show event, so renaming a key here changes all three.
Platform::PropertyMap QXAdManager::LoadProperties(const Platform::AdInfo& info) const {
    Platform::PropertyMap p;
    p.Set("m_Id", info.mediationId);
    p.Set("m_PlacementId", info.mediationPlacementId);
    p.Set("m_countryCode", info.countryCode);
    p.Set("m_workName", info.networkName);
    p.Set("m_adUnitIdentifier", info.adUnitIdentifier);
    p.Set("m_placement", info.placement);
    p.Set("m_networkPlacement", info.networkPlacement);
    p.Set("m_revenuePrecision", info.revenuePrecision);
    p.Set("m_revenue", info.revenue);
    return p;
}

std::string QXAdManager::GenAdInfoListJson(const std::vector<Platform::AdInfo>& adInfoList) {
    // The ordered type keeps the keys as they are set below; the plain one would sort them by
    // name.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Platform::AdInfo& a : adInfoList) {
        nlohmann::ordered_json o = nlohmann::ordered_json::object();
        o["MediationId"] = a.mediationId;
        o["MediationPlacementId"] = a.mediationPlacementId;
        o["AdFormat"] = a.adFormat;
        o["NetworkName"] = a.networkName;
        o["NetworkPlacement"] = a.networkPlacement;
        o["Placement"] = a.placement;
        o["Revenue"] = a.revenue;
        o["Country"] = a.countryCode;
        o["Currency"] = a.currency;
        list.push_back(std::move(o));
    }
    // An indent of -1 gives a single line. The replace handler puts a substitute character in
    // place of invalid UTF-8, where the default handler would throw.
    return list.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Sent once per unit id for as long as the stored flag lasts: a missing flag reads as true, and it
// is set to false before the event goes out. Without the settings store nothing is sent, since a
// repeat could not be ruled out.
void QXAdManager::LogFirstLoadAdEvent(const std::string& unit, const std::vector<Platform::AdInfo>& adInfoList) {
    if (adInfoList.empty() || !GameEntry::Setting) return;
    const std::string key = kFirstLoadSettingPrefix + unit;
    if (!GameEntry::Setting->GetBool(key, true)) return;
    GameEntry::Setting->SetBool(key, false);
    Platform::PropertyMap p = LoadProperties(adInfoList.front());
    p.Set("m_listInfo", GenAdInfoListJson(adInfoList));
    GLog::first_load_m_ad_event(p);
}

// Goes out for each finished load that has entries, the first one included. The first entry fills
// the separate fields and the whole list travels along as JSON text.
void QXAdManager::LogAdLoadEvent(const std::vector<Platform::AdInfo>& adInfoList) {
    if (adInfoList.empty()) return;
    Platform::PropertyMap p = LoadProperties(adInfoList.front());
    p.Set("m_listInfo", GenAdInfoListJson(adInfoList));
    GLog::load_max_ad_event(p);
}

void QXAdManager::_recordAdRevenuePaid(const Platform::AdInfo& adInfo) {
    // The rate is a percentage: at 80, a revenue of 0.02 is passed to attribution as 0.016. The
    // one network named here is passed on in full whatever the rate.
    const float rate = adInfo.networkName == "Mintegral" ? 1.0f : static_cast<float>(adrevenue_rate) / 100.0f;
    Platform::PropertyMap props;
    props.Set("revenue", adInfo.revenue);
    props.Set("countryCode", Sdk() ? Sdk()->Configuration().countryCode : std::string());
    props.Set("networkName", adInfo.networkName);
    props.Set("adUnitId", adInfo.adUnitIdentifier);
    props.Set("adFormat", adInfo.adFormat);
    props.Set("placement", adInfo.placement);
    // The usage report gets the unscaled revenue. The same map is scaled on the next line for
    // attribution, so swapping the two would change the reported amount.
    QXSDKManager::GetUsage().record("mediation_sdk_ad_revenue", props);
    if (props.Contains("revenue")) props.Set("revenue", adInfo.revenue * static_cast<double>(rate));
    const std::string country = Sdk() ? Sdk()->Configuration().countryCode : std::string();
    AttributionManager::Instance().TrackRevenueEvent("mediation_sdk_ad_revenue", props, "USD",
                                                     rate * static_cast<float>(adInfo.revenue));
    AttributionManager::Instance().TrackAdRevenuePaid(adInfo.networkName, adInfo.revenue * static_cast<double>(rate), "USD",
                                                      country, adInfo.adUnitIdentifier, adInfo.placement);
    // These three reports read adInfo itself, so they carry the unscaled revenue.
    LogImpressionRevenueEvent(adInfo);
    LogAdImpressionEvent(adInfo);
    LogMediationAdShow(adInfo);
}

void QXAdManager::LogImpressionRevenueEvent(const Platform::AdInfo& adInfo) {
    Platform::PropertyMap p;
    p.Set("value", adInfo.revenue);
    p.Set("currency", std::string("USD"));
    p.Set("adNetwork", adInfo.networkName);
    p.Set("adFormat", adInfo.adFormat);
    GLog::SendAppAnalyticsEvent("Ad_Impression_Revenue", &p);
    // Small amounts are added up in the preference store until they reach 0.01, then sent as one
    // event. With 0.006 stored, a payment of 0.005 makes 0.011, which is sent whole; a payment of
    // 0.003 makes 0.009, which is stored. Without a store each payment is judged alone.
    const float cached = GameEntry::Preferences ? GameEntry::Preferences->GetFloat(Utility::kRevenueCache, 0.0f) : 0.0f;
    float sum = static_cast<float>(adInfo.revenue + static_cast<double>(cached));
    if (static_cast<double>(sum) >= 0.01) {
        LogTotalAdsRevenueEvent(static_cast<double>(sum));
        sum = 0.0f;
    }
    // Runs on both paths: it saves either the new sum or the 0 that keeps an amount already sent
    // from being sent again.
    if (GameEntry::Preferences) {
        GameEntry::Preferences->SetFloat(Utility::kRevenueCache, sum);
        GameEntry::Preferences->FlushSoon();
    }
}

void QXAdManager::LogTotalAdsRevenueEvent(double value) {
    Platform::PropertyMap p;
    p.Set("value", value);
    p.Set("currency", std::string("USD"));
    GLog::SendAppAnalyticsEvent("Total_Ads_Revenue_001", &p);
}

void QXAdManager::LogAdImpressionEvent(const Platform::AdInfo& adInfo) {
    Platform::PropertyMap p;
    p.Set("ad_platform", std::string("Mediation"));
    p.Set("ad_source", adInfo.networkName);
    p.Set("ad_unit_name", adInfo.adUnitIdentifier);
    p.Set("ad_format", adInfo.adFormat);
    p.Set("value", adInfo.revenue);
    p.Set("currency", std::string("USD"));
    GLog::SendAppAnalyticsEvent("ad_impression", &p);
}

// Reached from the paid-revenue handler of rewarded and interstitial ads; the banner and MREC
// handlers do not lead here.
void QXAdManager::LogMediationAdShow(const Platform::AdInfo& adInfo) { GLog::mediation_ad_show(LoadProperties(adInfo)); }

}  // namespace QXGame
