#pragma once
// The deployment's secrets and addresses: SDK keys, ad unit ids and the team-chat webhooks.
// None of them is in the repository; they are read from a JSON file outside it (the app passes
// its path: --deployment FILE, else $AGENCY_DEPLOYMENT, else ~/.config/agency/deployment.json),
// and are never logged or shown. Without the file the build runs on the stand-in services with
// stand-in unit ids and no webhooks.
//
// {
//   "taAppId": "...", "taServerUrl": "https://...",
//   "attributionDevKey": "...", "attributionAppId": "...",
//   "adAppIdAndroid": "...", "adAppKeyAndroid": "...", "adAppIdOther": "...", "adAppKeyOther": "...",
//   "mrecAdUnitId": "...",
//   "adsItems": [{"adKey": "reward", "androidAdUnitId": "...", "iosAdUnitId": "...", "adsType": 2}],
//   "webhookArchive": "https://...", "webhookError": "https://..."
// }
// adsType: 0 banner, 1 interstitial, 2 rewarded. A member of the wrong type is ignored (the
// default stays) and named in the load's warnings.
#include <cstdint>
#include <string>
#include <vector>

namespace QXGame {

struct DeploymentAdUnit {
    std::string adKey;
    std::string androidAdUnitId;
    std::string iosAdUnitId;
    std::int32_t adsType = 0;
};

// The outside services' ids and keys, as the SDK layer's settings hold them too.
struct SdkKeys {
    std::string taAppId;
    std::string taServerUrl;
    std::string attributionDevKey;
    std::string attributionAppId;
    std::string adAppIdAndroid;
    std::string adAppKeyAndroid;
    std::string adAppIdOther;
    std::string adAppKeyOther;
    std::string mrecAdUnitId;
};

struct DeploymentSettings : SdkKeys {
    std::vector<DeploymentAdUnit> adsItems;
    std::string webhookArchive;
    std::string webhookError;

    // The stand-in build's values: one unit of each kind, no keys, no webhooks.
    static DeploymentSettings StandIn();
    // Parses the text without exceptions; false (the reason in *error) when it is not a JSON
    // object. Unusable members are skipped and listed in *warnings.
    static bool Parse(const std::string& text, DeploymentSettings& out, std::string* error,
                      std::vector<std::string>* warnings = nullptr);

    // The file the app names; empty: the stand-in values.
    static inline std::string Path;
    // The settings of this run, read from Path at first use (the stand-in values when there is
    // no file; an unreadable file is logged by name only).
    static const DeploymentSettings& Current();
    static void Install(DeploymentSettings settings);
    static void Reset();
};

}  // namespace QXGame
