#pragma once
// Where the game finds its outside services. The app's framework installs one set of stand-ins
// per run (StandInSdks); tests install theirs. Empty slots mean the service is absent.
#include <memory>
#include <string>

#include "platform/sdk/AdSdk.h"
#include "platform/sdk/EventAnalyticsSdk.h"
#include "platform/sdk/RecordingSdks.h"
#include "platform/sdk/RemoteConfigSdk.h"

namespace QXGame::Platform {

struct SdkServices {
    static inline IAdSdk* Ads = nullptr;
    static inline IEventAnalyticsSdk* EventAnalytics = nullptr;
    static inline IRemoteConfigSdk* RemoteConfig = nullptr;
    static inline IAttributionSdk* Attribution = nullptr;
    static inline IAppAnalyticsSdk* AppAnalytics = nullptr;
    static inline ISocialSdk* Social = nullptr;
    static inline IAppServicesSdk* AppServices = nullptr;
};

// One stand-in of each service, installed in the slots while it lives.
class StandInSdks {
public:
    // Event analytics write "analytics/events.jsonl" under `dataDir` and remote configuration
    // reads "remote_config.json" there (both memory only / defaults only when dataDir is empty).
    StandInSdks(Host& host, const std::string& dataDir);
    ~StandInSdks();
    StandInSdks(const StandInSdks&) = delete;
    StandInSdks& operator=(const StandInSdks&) = delete;

    static constexpr const char* kEventsFile = "analytics/events.jsonl";
    static constexpr const char* kRemoteConfigFile = "remote_config.json";
    // The set installed now, or nullptr.
    static StandInSdks* Current();

    StandInAdSdk ads;
    JsonLinesEventAnalytics eventAnalytics;
    LocalFileRemoteConfig remoteConfig;
    RecordingAttribution attribution;
    RecordingAppAnalytics appAnalytics;
    RecordingSocialSdk social;
    RecordingAppServices appServices;
};

}  // namespace QXGame::Platform
