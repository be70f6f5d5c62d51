/*
 * Passes the interstitial pacing text from the remote config SDK to the ad manager. Startup
 * registers the built-in default, starts a fetch and notifies the ad manager at once; a successful
 * fetch with a non-empty value stores the new text and notifies it again. InterstitialAdConfig
 * hands out the stored text and falls back to the default. Without an SDK nothing is fetched and
 * the default stands.
 */
#include "platform_services/remote/RemoteConfigManager.h"

#include <charconv>

#include "platform/sdk/SdkServices.h"
#include "platform_services/QXLog.h"
#include "platform_services/ads/QXAdManager.h"

namespace QXGame {

namespace {
constexpr const char* TAG = "QX";
Platform::IRemoteConfigSdk* Sdk() { return Platform::SdkServices::RemoteConfig; }
}  // namespace

void RemoteConfigManager::InitializeRemoteConfig() {
    defaults[key_InterstitialADConfig] = default_InterstitialADConfig;
    if (Platform::IRemoteConfigSdk* sdk = Sdk()) sdk->SetDefaults(defaults);
    FetchDataAsync();
    // Set without waiting for the fetch, and also when there is no SDK, so it does not mean that
    // remote values have arrived.
    isServiceInitialized = true;
    if (QXAdManager* ads = QXAdManager::Instance()) ads->ChangeInterstitialInterval(true);
}

void RemoteConfigManager::FetchDataAsync() {
    Platform::IRemoteConfigSdk* sdk = Sdk();
    if (!sdk) return;
    sdk->FetchAsync(0, [](const Platform::RemoteFetchResult& result) {
        // ResetRunState may have disposed the instance while the fetch was under way; such a late
        // result is dropped.
        if (RemoteConfigManager::HasInstance()) RemoteConfigManager::Instance().FetchComplete(result);
    });
}

void RemoteConfigManager::FetchComplete(const Platform::RemoteFetchResult& task) {
    // These flags only pick a log line; what happens next depends on lastFetchStatus.
    if (task.canceled) QXLog::Log(TAG, "==> remote Fetch canceled.");
    else if (task.faulted) QXLog::Log(TAG, "==> remote Fetch encountered an error.");
    else QXLog::Log(TAG, "==> remote Fetch completed successfully!");
    switch (task.lastFetchStatus) {
        case Platform::RemoteFetchStatus::Success: {
            if (Platform::IRemoteConfigSdk* sdk = Sdk()) sdk->ActivateAsync(nullptr);
            QXLog::Log(TAG, "==> remote Remote data loaded and ready (last fetch time " + std::to_string(task.fetchTimeMs) + ").");
            const std::string value = GetStringValue(key_InterstitialADConfig);
            QXLog::Log(TAG, "==> remote " + value);
            // An empty value leaves the previous text in place, and the ad manager is not
            // notified.
            if (value.empty()) return;
            m_InterstitialAdConfig = value;
            if (QXAdManager* ads = QXAdManager::Instance()) ads->ChangeInterstitialInterval(false);
            break;
        }
        case Platform::RemoteFetchStatus::Failure:
            if (task.failureReason == Platform::RemoteFailureReason::Throttled)
                QXLog::Log(TAG, "==> remote Fetch throttled until " + std::to_string(task.throttledEndMs));
            else if (task.failureReason == Platform::RemoteFailureReason::Error)
                QXLog::Log(TAG, "==> remote Fetch failed for unknown reason");
            break;
        case Platform::RemoteFetchStatus::Pending: QXLog::Log(TAG, "==> remote Latest Fetch call still pending."); break;
    }
}

std::string RemoteConfigManager::GetStringValue(const std::string& key) const {
    Platform::IRemoteConfigSdk* sdk = Sdk();
    return sdk ? sdk->GetString(key) : std::string();
}

std::int64_t RemoteConfigManager::GetLongValue(const std::string& key) const {
    const std::string text = GetStringValue(key);
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check rejects trailing text: "45" gives 45, while "45s", "4.5", an empty string or
    // an overflowing number gives 0, which a caller cannot tell from a stored 0.
    return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

std::string RemoteConfigManager::InterstitialAdConfig() {
    if (m_InterstitialAdConfig.empty()) m_InterstitialAdConfig = default_InterstitialADConfig;
    return m_InterstitialAdConfig;
}

}  // namespace QXGame
