/*
 * Offers static calls for the game, a provider interface behind them, and ordered lists of actions
 * that add properties to events. A provider gets most calls through the interface, but custom
 * events through a subscription that it makes itself. Nothing has to be created first, since the
 * hub appears on first use; common property actions, though, must wait until Initialize has run
 * with consent.
 */
#pragma once
// The SDK layer's analytics core: the hub over the analytics providers (only the
// event-analytics one exists), its super properties and the property-action handlers.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdk/PropertyMap.h"

namespace QXGame {

using PropertyMap = Platform::PropertyMap;
// An action that adds properties; compared by identity, so keep the handle to remove it.
using AnalyticsPropAction = std::shared_ptr<const std::function<void(PropertyMap&)>>;
// Each call gives a new identity, even for the same function, so an action made again here can't
// be used to remove an earlier one.
inline AnalyticsPropAction MakePropAction(std::function<void(PropertyMap&)> f) {
    return std::make_shared<const std::function<void(PropertyMap&)>>(std::move(f));
}

// Only EventAnalytics has a provider class here; asking for an id under the other two values gives
// an empty string.
enum class AnalyticsProvider : std::int32_t { NoltAnalytics = 0, ProgressAnalytics = 1, EventAnalytics = 2 };

// Groups actions by key and runs them in order of adding. With keys A, B, then A again, both of
// A's actions run before B's.
class AnalyticsPropHandler {
public:
    // Adds the key, or chains the action after those already under it.
    void AddPropHandler(const std::string& key, AnalyticsPropAction callBack);
    // Drops that action from the key's chain (and the key once its chain is empty).
    void RemovePropHandler(const std::string& key, const AnalyticsPropAction& callBack);
    void Handle(PropertyMap& props) const;
    void Dispose() { _handlers.clear(); }
    std::size_t KeyCount() const { return _handlers.size(); }

private:
    std::vector<std::pair<std::string, std::vector<AnalyticsPropAction>>> _handlers;
};

class IAnalyticsProvider {
public:
    // The hub deletes providers through this base, so the destructor must be virtual; otherwise
    // the derived one, which ends the subscription, would not be sure to run.
    virtual ~IAnalyticsProvider() = default;
    virtual void Initialize(bool consent, AnalyticsPropAction propAction) = 0;
    virtual std::string GetDistinctId() = 0;
    virtual std::string GetDeviceId() = 0;
    virtual void Login(const std::string& account) = 0;
    virtual void Logout() = 0;
    virtual void AddCommonPropAction(const std::string& handlerName, AnalyticsPropAction action) = 0;
    virtual void AddUserPropAction(const std::string& handlerName, AnalyticsPropAction action) = 0;
    virtual void TrackUserSet(const PropertyMap& properties) = 0;
    virtual void TrackUserSetOnce(const PropertyMap& properties) = 0;
};

class EventAnalyticsProvider final : public IAnalyticsProvider {
public:
    static constexpr const char* TAG = "TA";
    // A common action added under this same name is chained after the one given to Initialize.
    static constexpr const char* kInitActionName = "TA_PROP_INIT_ACTION";
    static constexpr const char* kNtpHost = "pool.ntp.org";

    EventAnalyticsProvider();
    ~EventAnalyticsProvider() override;

    void Initialize(bool consent, AnalyticsPropAction propAction) override;
    std::string GetDistinctId() override;
    std::string GetDeviceId() override;
    void Login(const std::string& account) override;
    void Logout() override;
    void AddCommonPropAction(const std::string& handlerName, AnalyticsPropAction action) override;
    void AddUserPropAction(const std::string& handlerName, AnalyticsPropAction action) override;
    void TrackUserSet(const PropertyMap& properties) override;
    void TrackUserSetOnce(const PropertyMap& properties) override;

    // The super properties of an event recorded now.
    PropertyMap DynamicSuperProperties() const;
    static PropertyMap SuperProperties(const AnalyticsPropHandler* handler);

private:
    void OnCustomEvent(const std::string& eventName, const PropertyMap& props, const std::vector<AnalyticsProvider>& providers);
    // Null until Initialize has consent and a service. The service's callback holds it weakly, so
    // this member is what keeps the actions alive.
    std::shared_ptr<AnalyticsPropHandler> _dynamicProp;
    AnalyticsPropHandler _userPropHandler;
    // 0 means not subscribed: the hub's tokens start at 1, so unsubscribing with 0 does nothing.
    int _customEventToken = 0;
};

class AnalyticsManager {
public:
    static constexpr const char* TAG = "Analytics";
    // Replaces an empty level in the started and finished calls, so subscribers don't get an empty
    // text from them.
    static constexpr const char* NO_GAME_LEVEL = "game";

    using CustomEventHandler =
        std::function<void(const std::string&, const PropertyMap&, const std::string&, const std::vector<AnalyticsProvider>&)>;

    static void Initialize(bool consent, AnalyticsPropAction propAction);
    static std::string GetDistinctId(AnalyticsProvider provider = AnalyticsProvider::EventAnalytics);
    static std::string GetDeviceId(AnalyticsProvider provider = AnalyticsProvider::EventAnalytics);
    static void TrackUserSet(const PropertyMap& properties);
    static void TrackUserSetOnce(const PropertyMap& properties);
    static void Login(const std::string& account);
    static void Logout();
    static void AddCommonPropAction(const std::string& name, AnalyticsPropAction action);
    static void AddUserPropAction(const std::string& name, AnalyticsPropAction action);
    static void TrackCustomEvent(const std::string& eventName, const PropertyMap& properties, const std::string& type,
                                 std::vector<AnalyticsProvider> providers = {});
    static void TrackGameStarted(const std::string& level = {}, bool isRetry = false, const PropertyMap& props = {});
    static void TrackGameFinished(bool levelComplete, float score = 0, float rewardedScore = 0,
                                  const std::string& level = {}, const PropertyMap& props = {});
    static void OnApplicationResume();

    // Subscriptions; each returns a token for Unsubscribe.
    static int SubscribeCustomEvent(CustomEventHandler handler);
    static int SubscribeResume(std::function<void()> handler);
    static int SubscribeGameStarted(std::function<void(const std::string&, bool, const PropertyMap&)> handler);
    static int SubscribeGameFinished(std::function<void(bool, float, float, const std::string&, const PropertyMap&)> handler);
    // An unknown token, or one already given back in this run, has no effect, and the call does
    // not create a hub.
    static void Unsubscribe(int token);

    // The pointer belongs to the hub and must not be kept past Reset.
    static EventAnalyticsProvider* EventProvider();
    // A new run in the same process: providers and subscriptions start over.
    static void Reset();
};

}  // namespace QXGame
