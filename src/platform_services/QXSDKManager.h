#pragma once
// The SDK side's static facade: log start-up, the behaviour's start, analytics pass-throughs
// and the layer's shared objects (the event sink, the ad manager).
#include <string>

#include "platform/kernel/SceneObject.h"
#include "platform_services/QXBehaviour.h"
#include "platform_services/QXLog.h"
#include "platform_services/analytics/AnalyticsManager.h"

namespace QXGame {

class Usage;
class QXAdManager;

// The SDK layer's components exist once: the first registers itself and survives scene loads,
// a later one destroys its object. True when `self` is now the registered instance.
template <class T>
bool RegisterSoleInstance(T*& slot, T* self) {
    if (slot && slot != self) {
        self->gameObject()->GetScene().Destroy(self->gameObjectRef());
        return false;
    }
    slot = self;
    self->gameObject()->DontDestroyOnLoad();
    return true;
}

class QXSDKManager {
public:
    static constexpr const char* Version = "0.0.9";

    static void PreInitSDK(bool enableLog, WQLogLevel logLevel, const std::string& lang, const std::string& country,
                           const std::string& nickname, const std::string& email, const std::string& baseUrl);
    static void InitSDK(QXBehaviour::MessageHandler handler);
    static void PreInitAnalytics(AnalyticsPropAction propAction) { InitAnalytics(std::move(propAction)); }
    static void InitAnalytics(AnalyticsPropAction propAction);
    static std::string GetDistinctId() { return AnalyticsManager::GetDistinctId(AnalyticsProvider::EventAnalytics); }
    static std::string GetDeviceId() { return AnalyticsManager::GetDeviceId(AnalyticsProvider::EventAnalytics); }
    static void TrackUserSet(const PropertyMap& properties) { AnalyticsManager::TrackUserSet(properties); }
    static void TrackUserSetOnce(const PropertyMap& properties) { AnalyticsManager::TrackUserSetOnce(properties); }
    static void AddCommonPropAction(const std::string& name, AnalyticsPropAction a) { AnalyticsManager::AddCommonPropAction(name, a); }
    static void AddUserPropAction(const std::string& name, AnalyticsPropAction a) { AnalyticsManager::AddUserPropAction(name, a); }
    static void TrackCustomEvent(const std::string& name, const PropertyMap& props, const std::string& type) {
        AnalyticsManager::TrackCustomEvent(name, props, type);
    }
    static void Login(const std::string& account) { AnalyticsManager::Login(account); }
    static void Logout() { AnalyticsManager::Logout(); }
    static void OnGameStarted(const std::string& level) { AnalyticsManager::TrackGameStarted(level); }
    static void OnGameFinished(const std::string& level, bool complete = true) {
        AnalyticsManager::TrackGameFinished(complete, 0, 0, level);
    }

    // The event sink of the layer (made with the layer's base object at first use).
    static Usage& GetUsage();
    static QXAdManager* Ads();
    static void InitRoot(Platform::GameObjectRef root) { _root = root; }
    static Platform::GameObjectRef Root() { return _root; }
    static void ResetRunState();

private:
    static inline Platform::GameObjectRef _root;
};

}  // namespace QXGame
