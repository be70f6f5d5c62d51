/*
 * Recorders write the arguments of each call into public fields, which a test reads afterwards.
 * Attribution and app analytics finish inside the call and need no host. The social and
 * app-services recorders take a Host for their callback queue, and answer through functions handed
 * over in Init, CheckDependencies or SubscribePush. Their Script methods set up the outcome of the
 * next call and must run before it.
 */
#pragma once
// Install attribution, app analytics, the social SDK and the app-services platform (its
// dependency check and push messages): interfaces of what the game hands them, and stand-ins
// that record it. Their answers (the dependency check, the social SDK's start) come a frame
// later; push tokens and messages arrive when a test or the shell delivers them.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace QXGame::Platform {

class Host;
// Only declared here, so the classes holding a unique_ptr to it declare their destructors in this
// header and define them in the .cpp, where the type is complete. An inline default destructor
// would not compile.
class SdkCallbackQueue;

// ---- attribution ----

class IAttributionConversionListener {
public:
    virtual ~IAttributionConversionListener() = default;
    virtual void OnConversionDataSuccess(const std::string& data) = 0;
    virtual void OnConversionDataFail(const std::string& error) = 0;
    virtual void OnAppOpenAttribution(const std::string& data) = 0;
    virtual void OnAppOpenAttributionFailure(const std::string& error) = 0;
};

struct AdRevenueRecord {
    std::string network;
    int32_t mediationNetworkType = 0;
    double revenue = 0.0;
    std::string currency;
    // Pairs in a vector keep the caller's order and allow a repeated key, which a map would not.
    std::vector<std::pair<std::string, std::string>> parameters;
};

class IAttributionSdk {
public:
    virtual ~IAttributionSdk() = default;
    virtual void Init(const std::string& devKey, const std::string& appId, IAttributionConversionListener* listener) = 0;
    virtual void Start() = 0;
    virtual void SetDebug(bool on) = 0;
    virtual void SetCustomerUserId(const std::string& id) = 0;
    virtual void SendEvent(const std::string& name, const std::vector<std::pair<std::string, std::string>>& values) = 0;
    virtual void StartAdRevenue(bool debug) = 0;
    virtual void LogAdRevenue(const AdRevenueRecord& record) = 0;
    // The ad-revenue module's code for this build's ad-mediation service.
    virtual int32_t MediationNetworkType() const = 0;
    virtual void Log(const std::string& text) = 0;
};

// Attribution recorder: setters overwrite the last value, while events, ad revenue and log lines
// pile up in call order. Nothing here clears the lists, so a test that counts entries should start
// with a fresh object or compare with an earlier size.
class RecordingAttribution final : public IAttributionSdk {
public:
    struct Event {
        std::string name;
        std::vector<std::pair<std::string, std::string>> values;
    };
    void Init(const std::string& devKey, const std::string& appId, IAttributionConversionListener* listener) override {
        // Only the presence of the key is noted: an empty key gives false, other text gives true.
        // A second Init replaces this flag, the app id and the listener together.
        _devKeySet = !devKey.empty();
        appIdGiven = appId;
        // The parameter hides the field of the same name, so without this-> the assignment would
        // set the parameter to itself and the field would stay null.
        this->listener = listener;
    }
    void Start() override { started = true; }
    void SetDebug(bool on) override { debug = on; }
    void SetCustomerUserId(const std::string& id) override { customerUserId = id; }
    void SendEvent(const std::string& name, const std::vector<std::pair<std::string, std::string>>& values) override {
        // The name and values are copied, so the caller may change or free its own vector
        // afterwards.
        events.push_back({name, values});
    }
    void StartAdRevenue(bool isDebug) override {
        // The ad-revenue flags are kept apart from started and debug, so a test can tell whether
        // Start, SetDebug and StartAdRevenue were each called with the expected value.
        adRevenueStarted = true;
        adRevenueDebug = isDebug;
    }
    void LogAdRevenue(const AdRevenueRecord& record) override { adRevenues.push_back(record); }
    int32_t MediationNetworkType() const override { return 3; }
    void Log(const std::string& text) override { logLines.push_back(text); }

    bool DevKeySet() const { return _devKeySet; }
    std::string appIdGiven;
    // Not owned, and not called by this class. Whoever plays the service calls its methods through
    // this pointer, which is null before Init and must outlive that use.
    IAttributionConversionListener* listener = nullptr;
    bool started = false;
    bool debug = false;
    bool adRevenueStarted = false;
    bool adRevenueDebug = false;
    std::string customerUserId;
    std::vector<Event> events;
    std::vector<AdRevenueRecord> adRevenues;
    std::vector<std::string> logLines;

private:
    bool _devKeySet = false;  // the key itself is a secret and is not kept
};

// ---- app analytics ----

using AppAnalyticsValue = std::variant<double, std::string>;

class IAppAnalyticsSdk {
public:
    virtual ~IAppAnalyticsSdk() = default;
    virtual void LogEvent(const std::string& name, const std::vector<std::pair<std::string, AppAnalyticsValue>>& parameters) = 0;
};

class RecordingAppAnalytics final : public IAppAnalyticsSdk {
public:
    struct Event {
        std::string name;
        // The variant keeps whether a parameter was sent as a number or as text, so 5.0 and "5"
        // remain distinguishable.
        std::vector<std::pair<std::string, AppAnalyticsValue>> parameters;
    };
    void LogEvent(const std::string& name, const std::vector<std::pair<std::string, AppAnalyticsValue>>& parameters) override {
        events.push_back({name, parameters});
    }
    std::vector<Event> events;
};

// ---- social SDK ----

class ISocialSdk {
public:
    virtual ~ISocialSdk() = default;
    virtual bool IsInitialized() const = 0;
    // `done` runs a frame later; `onHide(isGameShown)` whenever the SDK covers or uncovers the game.
    virtual void Init(std::function<void()> done, std::function<void(bool)> onHide) = 0;
    virtual void ActivateApp() = 0;
    virtual void LogAppEvent(const std::string& name, std::optional<float> value) = 0;
};

// Social recorder: Init answers through the queue, whereas ActivateApp, LogAppEvent and Hide act
// inside the call. Neither activations nor app events are refused before initialisation, so a test
// sees calls that came too early as well.
class RecordingSocialSdk final : public ISocialSdk {
public:
    explicit RecordingSocialSdk(Host& host);
    ~RecordingSocialSdk() override;
    bool IsInitialized() const override { return _initialized; }
    void Init(std::function<void()> done, std::function<void(bool)> onHide) override;
    void ActivateApp() override { ++activations; }
    // The optional is stored as given, which keeps an event without a value apart from one with
    // the value 0.
    void LogAppEvent(const std::string& name, std::optional<float> value) override { appEvents.emplace_back(name, value); }

    // The next Init fails (the SDK reports itself not initialised).
    void ScriptInitFailure() { _failNext = true; }
    // The SDK covers (false) or uncovers (true) the game.
    void Hide(bool isGameShown) {
        // Runs the handler directly, not a frame later. Init stores the handler even when it is
        // scripted to fail, so this does nothing only before the first Init or when an empty
        // function was given.
        if (_onHide) _onHide(isGameShown);
    }
    // Counts calls to Init, failed ones included, and rises at the call itself, one frame ahead of
    // IsInitialized.
    int32_t inits = 0;
    int32_t activations = 0;
    std::vector<std::pair<std::string, std::optional<float>>> appEvents;

private:
    std::unique_ptr<SdkCallbackQueue> _queue;
    // Written only by the callback that Init posts, so during a repeated Init it holds the earlier
    // outcome until that callback runs.
    bool _initialized = false;
    bool _failNext = false;
    std::function<void(bool)> _onHide;
};

// ---- app services: dependency check and push ----

enum class AppServicesStatus { Available, UnavailableDisabled, UnavailableMissing, UnavailableOther };
const char* AppServicesStatusName(AppServicesStatus status);

struct PushNotification {
    std::string title;
    std::string body;
};

struct PushMessage {
    std::string from;
    std::string messageId;
    bool notificationOpened = false;
    // Absent means the message carries data only, which differs from a notification whose title
    // and body are empty.
    std::optional<PushNotification> notification;
    std::map<std::string, std::string> data;
};

class IAppServicesSdk {
public:
    virtual ~IAppServicesSdk() = default;
    virtual void CheckDependencies(std::function<void(AppServicesStatus)> done) = 0;
    virtual void SubscribePush(std::function<void(const std::string& token)> onToken,
                               std::function<void(const PushMessage&)> onMessage) = 0;
};

// App-services recorder with one token handler and one message handler. CheckDependencies and the
// Deliver methods share a queue, so answers due in the same frame arrive in the order of the
// calls.
class RecordingAppServices final : public IAppServicesSdk {
public:
    explicit RecordingAppServices(Host& host);
    ~RecordingAppServices() override;
    void CheckDependencies(std::function<void(AppServicesStatus)> done) override;
    void SubscribePush(std::function<void(const std::string&)> onToken, std::function<void(const PushMessage&)> onMessage) override {
        // A new subscription replaces both handlers. Passing empty functions amounts to
        // unsubscribing, since deliveries test the handler first.
        _onToken = std::move(onToken);
        _onMessage = std::move(onMessage);
        ++subscriptions;
    }

    // Holds one status, not a list: scripting twice before a check leaves the second. After that
    // check the status returns to Available.
    void ScriptNextCheck(AppServicesStatus status) { _nextStatus = status; }
    // Delivered a frame later, when push is subscribed (dropped otherwise).
    void DeliverToken(std::string token);
    void DeliverMessage(PushMessage message);
    int32_t checks = 0;
    int32_t subscriptions = 0;

private:
    std::unique_ptr<SdkCallbackQueue> _queue;
    AppServicesStatus _nextStatus = AppServicesStatus::Available;
    std::function<void(const std::string&)> _onToken;
    std::function<void(const PushMessage&)> _onMessage;
};

}  // namespace QXGame::Platform
