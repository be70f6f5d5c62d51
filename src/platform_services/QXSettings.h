#pragma once
// The SDK layer's settings: the analytics and attribution ids and the ad units, read from the
// deployment settings (none is in the repository). The units' placement and load status are
// kept here in memory only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform_services/DeploymentSettings.h"

namespace QXGame {

enum class AdsType : std::int32_t { Banner = 0, Interstitial = 1, Reward = 2 };
enum class AdsStatus : std::int32_t { Default = 0, Ok = 1, Failed = 2 };

struct QXAdsItem {
    std::string adKey;
    std::string iosAdUnitId;
    std::string androidAdUnitId;
    AdsType adsType = AdsType::Banner;
    std::string _guid;
    std::string placementID;
    AdsStatus status = AdsStatus::Default;

    const std::string& adUnitId() const { return androidAdUnitId; }
};

class QXSettings : public SdkKeys {
public:
    std::vector<QXAdsItem> adsItems;

    // The run's settings ("QX/Settings"), made from the deployment settings at first use;
    // nullptr when they were removed (tests of a missing asset).
    static QXSettings* Load();
    static void Reset();
    // Tests: no settings at all.
    static void InstallMissing();

    // The first entry of the type, or a fresh empty entry.
    QXAdsItem GetAdsItem(AdsType type) const;
    QXAdsItem* GetAdsItemByAdUnitId(const std::string& id);
    const QXAdsItem* GetAdsItemByAdUnitId(const std::string& id) const {
        return const_cast<QXSettings*>(this)->GetAdsItemByAdUnitId(id);
    }
    std::string GetPlacementID(const std::string& id);
    void SetPlacementID(const std::string& id, const std::string& placement);
    void SetStatus(const std::string& id, AdsStatus status);
    void RefreshAdItem(const std::string& id);

private:
    std::uint64_t _guids = 0;
};

}  // namespace QXGame
