#pragma once
// The SDK layer's root component: it starts the app-services check (push and remote
// configuration), the social SDK (whose completion starts the ad manager) and attribution's
// conversion listener, and passes push tokens and messages on to analytics.
#include <functional>
#include <map>
#include <string>

#include "platform/kernel/SceneObject.h"
#include "platform/sdk/RecordingSdks.h"

namespace QXGame {

class QXSettings;

class QXBehaviour : public Platform::Component, public Platform::IAttributionConversionListener {
public:
    using MessageHandler = std::function<void(const Platform::PushMessage&)>;

    static QXBehaviour* Instance() { return _instance; }
    static inline bool IsAppServicesReady = false;

    bool StartManually = true;
    bool EnableAd = true;

    void Init(MessageHandler handler);
    void InitAttribution();

    void OnPushTokenReceived(const std::string& token);
    void OnPushMessageReceived(const Platform::PushMessage& message);
    // "te_extras" is read without exceptions: a value that is not a JSON object tracks nothing.
    static void TrackPushOpsEvent(const std::map<std::string, std::string>& data, bool opened);

    void OnConversionDataSuccess(const std::string& data) override { (void)data; }
    void OnConversionDataFail(const std::string& error) override;
    void OnAppOpenAttribution(const std::string& data) override;
    void OnAppOpenAttributionFailure(const std::string& error) override;

    QXSettings* Settings() const { return _rSettings; }
    // A new run: forget the ready flag and the instance (its object is being destroyed).
    static void ResetRunState() {
        IsAppServicesReady = false;
        _instance = nullptr;
    }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    void InitAppServices();
    void InitSocialSdk();
    void OnSocialSdkInit();
    void SendSocialStartEvents();
    static void OnAppHidden(bool isGameShown);
    void InitAd();

    static inline QXBehaviour* _instance = nullptr;
    QXSettings* _rSettings = nullptr;
    MessageHandler _onMsgReceived;
    bool _registered = false;
};

}  // namespace QXGame
