/*
 * Passes analytics calls from the game to a lazily made hub, which owns the providers and the
 * subscriber maps. Calls such as Login run through the provider list, while custom events, level
 * starts, level ends and resumes go to subscribers. The event-analytics provider takes custom
 * events as a subscriber itself and hands them to the service as JSON. Its super properties and
 * common actions need Initialize with consent and a present service first. Reset tears the hub
 * down, and the next call that needs one builds it anew.
 */
#include "platform_services/analytics/AnalyticsManager.h"

#include <algorithm>
#include <map>

#include "platform/kernel/Host.h"
#include "platform/sdk/SdkServices.h"
#include "platform_services/QXLog.h"
#include "platform_services/QXSettings.h"
#include "platform_services/TestConfig.h"
#include "platform_services/ads/AdUtility.h"

namespace QXGame {

namespace {

// One token counter serves all four maps, so a token names one subscription whatever its kind. The
// maps are ordered by token, so handlers run in the order they subscribed.
struct Hub {
    std::vector<std::unique_ptr<IAnalyticsProvider>> providers;
    int nextToken = 1;
    std::map<int, AnalyticsManager::CustomEventHandler> custom;
    std::map<int, std::function<void()>> resume;
    std::map<int, std::function<void(const std::string&, bool, const PropertyMap&)>> started;
    std::map<int, std::function<void(bool, float, float, const std::string&, const PropertyMap&)>> finished;
};

std::unique_ptr<Hub>& HubSlot() {
    static std::unique_ptr<Hub> hub;
    return hub;
}

Hub& TheHub() {
    auto& slot = HubSlot();
    if (!slot) {
        // The slot is filled first because the provider's constructor comes back here through
        // SubscribeCustomEvent. With the slot still empty, that call would build another hub and
        // another provider, without end.
        slot = std::make_unique<Hub>();
        // Made after the hub exists: the provider subscribes to it.
        slot->providers.push_back(std::make_unique<EventAnalyticsProvider>());
    }
    return *slot;
}

// Looked up at each call and not kept, so a service set or taken away later is noticed. It may be
// null, hence the checks at the callers.
Platform::IEventAnalyticsSdk* Sdk() { return Platform::SdkServices::EventAnalytics; }

}  // namespace

// ---- property handler ----

void AnalyticsPropHandler::AddPropHandler(const std::string& key, AnalyticsPropAction callBack) {
    if (!callBack) return;
    for (auto& [k, chain] : _handlers)
        if (k == key) {
            chain.push_back(std::move(callBack));
            return;
        }
    _handlers.push_back({key, {std::move(callBack)}});
}

void AnalyticsPropHandler::RemovePropHandler(const std::string& key, const AnalyticsPropAction& callBack) {
    for (auto it = _handlers.begin(); it != _handlers.end(); ++it) {
        if (it->first != key) continue;
        auto& chain = it->second;
        // Compares handles, not what the functions do, and drops the first match alone: an action
        // added twice under the key stays once.
        if (auto f = std::find(chain.begin(), chain.end(), callBack); f != chain.end()) chain.erase(f);
        // Erasing the entry invalidates both the iterator and the chain reference, so the return
        // must follow at once.
        if (chain.empty()) _handlers.erase(it);
        return;
    }
}

// The loops walk the live vectors, so an action must not add or remove handlers on this same
// object while it runs.
void AnalyticsPropHandler::Handle(PropertyMap& props) const {
    for (const auto& [key, chain] : _handlers)
        for (const AnalyticsPropAction& action : chain)
            if (action && *action) (*action)(props);
}

// ---- event-analytics provider ----

EventAnalyticsProvider::EventAnalyticsProvider() {
    // The handler holds a bare this, so the token must be given back before the provider dies; the
    // destructor does that. The unnamed third argument, the event's type, is not passed on.
    _customEventToken = AnalyticsManager::SubscribeCustomEvent(
        [this](const std::string& name, const PropertyMap& props, const std::string&, const std::vector<AnalyticsProvider>& providers) {
            OnCustomEvent(name, props, providers);
        });
}

EventAnalyticsProvider::~EventAnalyticsProvider() {
    if (HubSlot()) AnalyticsManager::Unsubscribe(_customEventToken);
}

// Has three outcomes: refused consent ends the custom-event subscription, a missing service leaves
// only an error in the log, and otherwise the service is started and configured, then gets one
// device_active event.
void EventAnalyticsProvider::Initialize(bool consent, AnalyticsPropAction propAction) {
    if (!consent) {
        AnalyticsManager::Unsubscribe(_customEventToken);
        _customEventToken = 0;
        return;
    }
    Platform::IEventAnalyticsSdk* sdk = Sdk();
    if (!sdk) {
        QXLog::LogE(TAG, "no event-analytics service; analytics stay off");
        return;
    }
    Platform::EventAnalyticsConfig config;
    if (const QXSettings* settings = QXSettings::Load()) {
        config.appId = settings->taAppId;
        config.serverUrl = settings->taServerUrl;
    }
    config.debug = TestConfig::EnableDebug;
    sdk->Start(config);
    sdk->SetLogging(QXLog::IsLogsEnabled());
    sdk->EnableAttributionSharing();
    sdk->EnableAutoTrack();
    sdk->CalibrateTimeWithNtp(kNtpHost);

    // The super properties are in place before the first event, so that every line carries them.
    _dynamicProp = std::make_shared<AnalyticsPropHandler>();
    _dynamicProp->AddPropHandler(kInitActionName, std::move(propAction));
    // The source may outlive this provider (a service kept past a run): it holds the handler
    // weakly and then gives the fixed properties alone.
    std::weak_ptr<AnalyticsPropHandler> handler = _dynamicProp;
    // The pointer that lock() returns lives until the whole expression is done, so the handler
    // can't vanish while its actions run. If it is already gone, SuperProperties gets null and
    // skips the actions.
    sdk->SetDynamicSuperProperties([handler] { return SuperProperties(handler.lock().get()).ToJson(); });
    _userPropHandler.Dispose();

    nlohmann::ordered_json first = nlohmann::ordered_json::object();
    Platform::Host* host = Platform::Host::Current();
    // Milliseconds become seconds: 1,700,000,000,000 is sent as 1,700,000,000. Without a host the
    // time is 0.
    first["device_activate_time"] = host ? host->NowUnixMs() / 1000 : 0;
    sdk->Track("device_active", first);
    QXLog::Log(TAG, "Initialized TA..");
}

PropertyMap EventAnalyticsProvider::DynamicSuperProperties() const { return SuperProperties(_dynamicProp.get()); }

// Static and fed by pointer, so the service's callback can use it without a provider. The actions
// run first, then the five fixed properties are set; without a host the name and version are empty
// strings, not left out.
PropertyMap EventAnalyticsProvider::SuperProperties(const AnalyticsPropHandler* handler) {
    PropertyMap props;
    if (handler) handler->Handle(props);
    Platform::Host* host = Platform::Host::Current();
    props.Set("app_name", host ? host->Device().applicationIdentifier : std::string());
    props.Set("client_version", host ? host->Device().applicationVersion : std::string());
    props.Set("total_ad_num_rewarded", Utility::GetRewardAdCount());
    props.Set("total_ad_num_inters", Utility::GetIntersAdCount());
    props.Set("total_ad_num", Utility::GetTotalAdCount());
    return props;
}

std::string EventAnalyticsProvider::GetDistinctId() { return Sdk() ? Sdk()->DistinctId() : std::string(); }
std::string EventAnalyticsProvider::GetDeviceId() { return Sdk() ? Sdk()->DeviceId() : std::string(); }

void EventAnalyticsProvider::Login(const std::string& account) {
    if (!Sdk()) return;
    Sdk()->Login(account);
    Sdk()->EnableAttributionSharing();
    QXLog::Log(TAG, "Login : " + RedactId(account));
}

void EventAnalyticsProvider::Logout() {
    if (!Sdk()) return;
    Sdk()->Logout();
    QXLog::Log(TAG, "Logout");
}

void EventAnalyticsProvider::AddCommonPropAction(const std::string& handlerName, AnalyticsPropAction action) {
    // The handler exists only after Initialize got consent and found a service; an action added
    // earlier is dropped, not queued.
    if (_dynamicProp) _dynamicProp->AddPropHandler(handlerName, std::move(action));
}

void EventAnalyticsProvider::AddUserPropAction(const std::string& handlerName, AnalyticsPropAction action) {
    _userPropHandler.AddPropHandler(handlerName, std::move(action));
}

void EventAnalyticsProvider::TrackUserSet(const PropertyMap& properties) {
    if (Sdk()) Sdk()->UserSet(properties.ToJson());
}

void EventAnalyticsProvider::TrackUserSetOnce(const PropertyMap& properties) {
    if (Sdk()) Sdk()->UserSetOnce(properties.ToJson());
}

void EventAnalyticsProvider::OnCustomEvent(const std::string& eventName, const PropertyMap& props,
                                           const std::vector<AnalyticsProvider>& providers) {
    // The hub calls this handler whichever provider an event is meant for, so it filters here: a
    // list holding just ProgressAnalytics is ignored.
    if (std::find(providers.begin(), providers.end(), AnalyticsProvider::EventAnalytics) == providers.end()) return;
    if (Sdk()) Sdk()->Track(eventName, props.ToJson());
}

// ---- hub ----

void AnalyticsManager::Initialize(bool consent, AnalyticsPropAction propAction) {
    for (auto& p : TheHub().providers) p->Initialize(consent, propAction);
}

EventAnalyticsProvider* AnalyticsManager::EventProvider() {
    for (auto& p : TheHub().providers)
        if (auto* e = dynamic_cast<EventAnalyticsProvider*>(p.get())) return e;
    return nullptr;
}

std::string AnalyticsManager::GetDistinctId(AnalyticsProvider provider) {
    if (provider != AnalyticsProvider::EventAnalytics) return {};
    EventAnalyticsProvider* e = EventProvider();
    return e ? e->GetDistinctId() : std::string();
}

std::string AnalyticsManager::GetDeviceId(AnalyticsProvider provider) {
    if (provider != AnalyticsProvider::EventAnalytics) return {};
    EventAnalyticsProvider* e = EventProvider();
    return e ? e->GetDeviceId() : std::string();
}

void AnalyticsManager::TrackUserSet(const PropertyMap& properties) {
    for (auto& p : TheHub().providers) p->TrackUserSet(properties);
}
void AnalyticsManager::TrackUserSetOnce(const PropertyMap& properties) {
    for (auto& p : TheHub().providers) p->TrackUserSetOnce(properties);
}
void AnalyticsManager::Login(const std::string& account) {
    for (auto& p : TheHub().providers) p->Login(account);
}
void AnalyticsManager::Logout() {
    for (auto& p : TheHub().providers) p->Logout();
}
void AnalyticsManager::AddCommonPropAction(const std::string& name, AnalyticsPropAction action) {
    for (auto& p : TheHub().providers) p->AddCommonPropAction(name, action);
}
void AnalyticsManager::AddUserPropAction(const std::string& name, AnalyticsPropAction action) {
    for (auto& p : TheHub().providers) p->AddUserPropAction(name, action);
}

void AnalyticsManager::TrackCustomEvent(const std::string& eventName, const PropertyMap& properties, const std::string& type,
                                        std::vector<AnalyticsProvider> providers) {
    // An empty list means the default target, not none; left empty, the provider's own filter
    // would drop the event.
    if (providers.empty()) providers = {AnalyticsProvider::EventAnalytics};
    // Because the loop runs over a copy, a handler removed midway is still called for this event,
    // and one added midway waits for the next.
    auto handlers = TheHub().custom;  // a handler may unsubscribe
    for (auto& [token, h] : handlers) h(eventName, properties, type, providers);
}

void AnalyticsManager::TrackGameStarted(const std::string& level, bool isRetry, const PropertyMap& props) {
    auto handlers = TheHub().started;
    for (auto& [token, h] : handlers) h(level.empty() ? NO_GAME_LEVEL : level, isRetry, props);
}

void AnalyticsManager::TrackGameFinished(bool levelComplete, float score, float rewardedScore, const std::string& level,
                                         const PropertyMap& props) {
    auto handlers = TheHub().finished;
    for (auto& [token, h] : handlers) h(levelComplete, score, rewardedScore, level.empty() ? NO_GAME_LEVEL : level, props);
}

void AnalyticsManager::OnApplicationResume() {
    auto handlers = TheHub().resume;
    for (auto& [token, h] : handlers) h();
}

int AnalyticsManager::SubscribeCustomEvent(CustomEventHandler handler) {
    Hub& hub = TheHub();
    const int token = hub.nextToken++;
    hub.custom[token] = std::move(handler);
    return token;
}

int AnalyticsManager::SubscribeResume(std::function<void()> handler) {
    Hub& hub = TheHub();
    const int token = hub.nextToken++;
    hub.resume[token] = std::move(handler);
    return token;
}

int AnalyticsManager::SubscribeGameStarted(std::function<void(const std::string&, bool, const PropertyMap&)> handler) {
    Hub& hub = TheHub();
    const int token = hub.nextToken++;
    hub.started[token] = std::move(handler);
    return token;
}

int AnalyticsManager::SubscribeGameFinished(std::function<void(bool, float, float, const std::string&, const PropertyMap&)> handler) {
    Hub& hub = TheHub();
    const int token = hub.nextToken++;
    hub.finished[token] = std::move(handler);
    return token;
}

// The token does not tell the kind of subscription, so it is erased from all four maps; for a live
// token three of the erases find nothing.
void AnalyticsManager::Unsubscribe(int token) {
    auto& slot = HubSlot();
    if (!slot) return;
    slot->custom.erase(token);
    slot->resume.erase(token);
    slot->started.erase(token);
    slot->finished.erase(token);
}

void AnalyticsManager::Reset() {
    auto& slot = HubSlot();
    if (!slot) return;
    // The providers unsubscribe from a hub that still exists, then the hub goes.
    auto providers = std::move(slot->providers);
    // Cleared by hand: left to the end of the scope, the providers would go after slot.reset(),
    // and their destructors would find no hub to unsubscribe from.
    providers.clear();
    // The next hub counts tokens from 1 again, and its provider takes that first one, so a token
    // from before the reset must not be used any more.
    slot.reset();
}

}  // namespace QXGame
