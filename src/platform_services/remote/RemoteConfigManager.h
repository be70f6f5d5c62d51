#pragma once
// Remote configuration of the ad pacing: one key, "InterstitialADConfig", whose JSON text the
// ad manager reads (interval, cold start, revenue rate). Starts after the app-services check;
// each launch begins from the built-in default text.
#include <cstdint>
#include <map>
#include <string>

#include "core/framework/Singleton.h"
#include "platform/sdk/RemoteConfigSdk.h"

namespace QXGame {

class RemoteConfigManager : public Singleton<RemoteConfigManager> {
    friend class Singleton<RemoteConfigManager>;

public:
    static constexpr const char* key_InterstitialADConfig = "InterstitialADConfig";
    static constexpr const char* default_InterstitialADConfig =
        R"({"ios":{"cold":60,"normal":"5,45;15,45;1000,45","iap":"1000,90","adrevenue_rate":55},)"
        R"("android":{"cold":60,"normal":"5,45;15,45;1000,45","iap":"1000,90","adrevenue_rate":55}})";

    static inline bool isServiceInitialized = false;

    void InitializeRemoteConfig();
    void FetchDataAsync();
    void FetchComplete(const Platform::RemoteFetchResult& task);
    std::string GetStringValue(const std::string& key) const;
    // The key's value as int64; 0 when it is not a whole number that fits.
    std::int64_t GetLongValue(const std::string& key) const;
    // The current text; the default until the service gave one.
    std::string InterstitialAdConfig();

    static void ResetRunState() {
        isServiceInitialized = false;
        Dispose();
    }

private:
    RemoteConfigManager() = default;
    std::map<std::string, std::string> defaults;
    std::string m_InterstitialAdConfig;
};

}  // namespace QXGame
