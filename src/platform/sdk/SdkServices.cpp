#include "platform/sdk/SdkServices.h"

namespace QXGame::Platform {

namespace {
StandInSdks* g_current = nullptr;

// An empty folder gives an empty path, not "/" plus the file name, which would point at the root.
// With "save" the result is "save/remote_config.json".
std::string Under(const std::string& dir, const char* file) { return dir.empty() ? std::string() : dir + "/" + file; }
}  // namespace

StandInSdks::StandInSdks(Host& host, const std::string& dataDir)
    : ads(host),
      eventAnalytics(host, Under(dataDir, kEventsFile)),
      remoteConfig(host, Under(dataDir, kRemoteConfigFile)),
      social(host),
      appServices(host) {
    SdkServices::Ads = &ads;
    SdkServices::EventAnalytics = &eventAnalytics;
    SdkServices::RemoteConfig = &remoteConfig;
    SdkServices::Attribution = &attribution;
    SdkServices::AppAnalytics = &appAnalytics;
    SdkServices::Social = &social;
    SdkServices::AppServices = &appServices;
    g_current = this;
}

StandInSdks::~StandInSdks() {
    // A slot is cleared only if it still points here, so a service installed later by someone else
    // stays in place.
    if (SdkServices::Ads == &ads) SdkServices::Ads = nullptr;
    if (SdkServices::EventAnalytics == &eventAnalytics) SdkServices::EventAnalytics = nullptr;
    if (SdkServices::RemoteConfig == &remoteConfig) SdkServices::RemoteConfig = nullptr;
    if (SdkServices::Attribution == &attribution) SdkServices::Attribution = nullptr;
    if (SdkServices::AppAnalytics == &appAnalytics) SdkServices::AppAnalytics = nullptr;
    if (SdkServices::Social == &social) SdkServices::Social = nullptr;
    if (SdkServices::AppServices == &appServices) SdkServices::AppServices = nullptr;
    if (g_current == this) g_current = nullptr;
}

StandInSdks* StandInSdks::Current() { return g_current; }

}  // namespace QXGame::Platform
