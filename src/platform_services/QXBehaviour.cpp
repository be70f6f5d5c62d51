/*
 * Brings the SDK services up in stages and passes on what they report. Awake loads the settings
 * and claims the single instance; Init then starts two separate chains, one for push and remote
 * configuration, the other for the social SDK, which ends in the ad manager. Service answers can
 * arrive after this component is gone, so the callbacks hold a ComponentRef and check it before
 * use. Attribution is started separately through InitAttribution, once analytics can supply its
 * id.
 */
#include "platform_services/QXBehaviour.h"

#include <nlohmann/json.hpp>

#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"
#include "platform/sdk/SdkServices.h"
#include "platform_services/AttributionManager.h"
#include "platform_services/QXSDKManager.h"
#include "platform_services/QXSettings.h"
#include "platform_services/ads/QXAdManager.h"
#include "platform_services/analytics/Usage.h"
#include "platform_services/remote/RemoteConfigManager.h"

namespace QXGame {

void QXBehaviour::Awake() {
    // Both early returns leave _registered false, so Start later does nothing for this object.
    if (gameObject()->Parent() != nullptr) {
        Platform::EngineLog::Error("QXBehaviour: the object " + gameObject()->Name() + " must be at the root level");
        return;
    }
    _rSettings = QXSettings::Load();
    if (!_rSettings) {
        Platform::EngineLog::Error("Can't find QXSettings file.");
        return;
    }
    // Only the registered instance hands its object over as the layer's root; a duplicate's object
    // is being destroyed by then and must not replace it.
    _registered = RegisterSoleInstance(_instance, this);
    if (_registered) QXSDKManager::InitRoot(gameObjectRef());
}

void QXBehaviour::Start() {
    // StartManually is true by default, so Init is normally called from outside with a message
    // handler. When it is false, Start runs Init without one, and pushes are still tracked.
    if (!_registered || StartManually) return;
    // This comes before Init because it sets the switch that Init's own log lines go through;
    // false turns off the whole log, errors included.
    QXSDKManager::PreInitSDK(false, WQLogLevel::WARNING, "English", "", "", "", "");
    Init(nullptr);
}

void QXBehaviour::OnDestroy() {
    // The comparison keeps a destroyed duplicate from clearing the registered instance.
    if (_instance == this) _instance = nullptr;
}

void QXBehaviour::OnApplicationPause(bool paused) {
    if (!paused) AnalyticsManager::OnApplicationResume();
}

void QXBehaviour::Init(MessageHandler handler) {
    QXLog::Log("QX", "init SDK in behaviour..");
    // The handler is stored before the services start, since a push can arrive as soon as the
    // subscription is made.
    _onMsgReceived = std::move(handler);
    InitAppServices();
    InitSocialSdk();
}

void QXBehaviour::InitAttribution() {
    // Analytics must be initialised first, because the distinct id is read from it. This object is
    // passed as the listener for the conversion callbacks below.
    AttributionManager::Instance().Init(_rSettings, QXSDKManager::GetDistinctId(), this);
}

void QXBehaviour::InitAppServices() {
    // The flag goes down before the new check, so a repeated Init does not show the earlier result
    // while the answer is pending.
    IsAppServicesReady = false;
    Platform::IAppServicesSdk* sdk = Platform::SdkServices::AppServices;
    if (!sdk) {
        QXLog::LogE("QX", "app services are not available: NoService");
        return;
    }
    // A plain captured pointer would dangle if the object were destroyed before the answer; Get
    // gives null then, and the callback stops.
    Platform::ComponentRef<QXBehaviour> self(this);
    sdk->CheckDependencies([self](Platform::AppServicesStatus status) {
        QXBehaviour* me = self.Get();
        if (!me) return;
        if (status != Platform::AppServicesStatus::Available) {
            QXLog::LogE("QX", std::string("Could not resolve all app-services dependencies: ") +
                                  Platform::AppServicesStatusName(status));
            return;
        }
        QXLog::Log("QX", "app services ready");
        // The service is looked up again because it may have been replaced or removed between the
        // request and this answer.
        if (Platform::IAppServicesSdk* s = Platform::SdkServices::AppServices)
            s->SubscribePush(
                [self](const std::string& token) {
                    if (QXBehaviour* b = self.Get()) b->OnPushTokenReceived(token);
                },
                [self](const Platform::PushMessage& message) {
                    if (QXBehaviour* b = self.Get()) b->OnPushMessageReceived(message);
                });
        // The flag is set before remote configuration starts, so code run from there already sees
        // the services as ready.
        IsAppServicesReady = true;
        RemoteConfigManager::Instance().InitializeRemoteConfig();
    });
}

void QXBehaviour::InitSocialSdk() {
    Platform::ISocialSdk* sdk = Platform::SdkServices::Social;
    if (!sdk) {
        QXLog::LogE("QX", "no social SDK");
        // A missing social SDK must not hold back the ads. OnSocialSdkInit likewise goes on to
        // InitAd after both success and failure.
        InitAd();
        return;
    }
    // An SDK that is already up is not initialised twice; the completion step runs directly.
    if (sdk->IsInitialized()) {
        OnSocialSdkInit();
        return;
    }
    Platform::ComponentRef<QXBehaviour> self(this);
    sdk->Init(
        [self] {
            if (QXBehaviour* b = self.Get()) b->OnSocialSdkInit();
        },
        &QXBehaviour::OnAppHidden);
}

void QXBehaviour::OnSocialSdkInit() {
    Platform::ISocialSdk* sdk = Platform::SdkServices::Social;
    // The completion callback carries no result, so success is read from the SDK itself.
    if (sdk && sdk->IsInitialized()) {
        QXLog::Log("QX", "social SDK initialised");
        sdk->ActivateApp();
        SendSocialStartEvents();
    } else {
        QXLog::LogE("QX", "Failed to Initialize the social SDK");
    }
    InitAd();
}

void QXBehaviour::SendSocialStartEvents() {
    Platform::ISocialSdk* sdk = Platform::SdkServices::Social;
    if (!sdk || !sdk->IsInitialized()) return;
    sdk->LogAppEvent("fb_mobile_activate_app", std::nullopt);
    sdk->LogAppEvent("wqsdk_start_event", 8.0f);
}

void QXBehaviour::OnAppHidden(bool isGameShown) {
    // A time scale of 0 stops scaled game time while the game is hidden.
    if (Platform::Host* host = Platform::Host::Current()) host->Time().timeScale = isGameShown ? 1.0f : 0.0f;
}

void QXBehaviour::InitAd() {
    if (!EnableAd) return;
    if (QXAdManager* ads = QXAdManager::Instance()) ads->Init();
}

void QXBehaviour::OnPushTokenReceived(const std::string& token) {
    // The log line gets the shortened token, while the user property and the event below carry it
    // whole.
    QXLog::Log("QX", "push token " + RedactId(token));
    PropertyMap props;
    props.Set("fcm_id", token);
    QXSDKManager::TrackUserSet(props);
    QXSDKManager::GetUsage().record("qx_firebase_receive_token", props);
}

void QXBehaviour::OnPushMessageReceived(const Platform::PushMessage& message) {
    QXLog::Log("QX", "push message from " + message.from + " id " + message.messageId +
                         (message.notificationOpened ? " opened" : " not opened"));
    // The handler is optional and runs before the tracking, with the message unchanged.
    if (_onMsgReceived) _onMsgReceived(message);
    TrackPushOpsEvent(message.data, message.notificationOpened);
    PropertyMap props;
    props.Set("firebase_msg_id", message.messageId);
    QXSDKManager::GetUsage().record("qx_firebase_receive_msg", props);
}

void QXBehaviour::TrackPushOpsEvent(const std::map<std::string, std::string>& data, bool opened) {
    auto it = data.find("te_extras");
    if (it == data.end()) return;
    // The last two arguments mean no parser callback and no exceptions: malformed text gives a
    // discarded value, which the next check catches.
    const nlohmann::ordered_json extras = nlohmann::ordered_json::parse(it->second, nullptr, false);
    if (extras.is_discarded() || !extras.is_object()) {
        QXLog::LogE("QX", "push te_extras is not a JSON object; nothing tracked");
        return;
    }
    nlohmann::ordered_json props = nlohmann::ordered_json::object();
    // Missing or non-object receipt properties leave the empty object in place, and the event is
    // still sent. An opened push with {"#ops_receipt_properties":{"a":1}} tracks "ops_click" with
    // {"a":1}.
    if (auto r = extras.find("#ops_receipt_properties"); r != extras.end() && r->is_object()) props = *r;
    Platform::IEventAnalyticsSdk* sdk = Platform::SdkServices::EventAnalytics;
    if (!sdk) return;
    sdk->Track(opened ? "ops_click" : "ops_view", props);
    sdk->Flush();
}

// This and the two callbacks below only write to the attribution SDK's own log; they change no
// state here.
void QXBehaviour::OnConversionDataFail(const std::string& error) {
    if (auto* sdk = Platform::SdkServices::Attribution) sdk->Log(error);
}
void QXBehaviour::OnAppOpenAttribution(const std::string& data) {
    if (auto* sdk = Platform::SdkServices::Attribution) sdk->Log(data);
}
void QXBehaviour::OnAppOpenAttributionFailure(const std::string& error) {
    if (auto* sdk = Platform::SdkServices::Attribution) sdk->Log(error);
}

}  // namespace QXGame
