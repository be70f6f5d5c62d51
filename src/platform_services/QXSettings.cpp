/*
 * Builds one settings object from the deployment settings on the first Load and keeps it until a
 * reset. Ad units are looked up by a linear search, and the placement, status and load mark are
 * written into the found entry, so they are lost with the object.
 */
#include "platform_services/QXSettings.h"

#include "platform_services/DeploymentSettings.h"

namespace QXGame {

namespace {
std::unique_ptr<QXSettings> g_settings;
bool g_missing = false;
}  // namespace

QXSettings* QXSettings::Load() {
    // The missing flag is tested first, so it holds for repeated loads until Reset clears it.
    if (g_missing) return nullptr;
    if (g_settings) return g_settings.get();
    const DeploymentSettings& d = DeploymentSettings::Current();
    auto s = std::make_unique<QXSettings>();
    // Only the SdkKeys base part is assigned; the ad units have another type and are converted one
    // by one below.
    static_cast<SdkKeys&>(*s) = d;
    for (const DeploymentAdUnit& u : d.adsItems) {
        QXAdsItem item;
        item.adKey = u.adKey;
        item.androidAdUnitId = u.androidAdUnitId;
        item.iosAdUnitId = u.iosAdUnitId;
        // The cast checks no range, so the deployment number must match AdsType: 2 gives Reward.
        item.adsType = static_cast<AdsType>(u.adsType);
        s->adsItems.push_back(std::move(item));
    }
    g_settings = std::move(s);
    return g_settings.get();
}

void QXSettings::Reset() {
    // This frees the object, so pointers from an earlier Load must be dropped first.
    g_settings.reset();
    g_missing = false;
}

void QXSettings::InstallMissing() {
    g_settings.reset();
    g_missing = true;
}

// The result is a copy, so changes to it do not reach the settings. An entry for an absent type
// has empty ids and the default type Banner, whatever type was asked for.
QXAdsItem QXSettings::GetAdsItem(AdsType type) const {
    for (const QXAdsItem& item : adsItems)
        if (item.adsType == type) return item;
    return {};
}

// Only the Android id is compared. The pointer leads into adsItems and holds only until that
// vector is changed.
QXAdsItem* QXSettings::GetAdsItemByAdUnitId(const std::string& id) {
    for (QXAdsItem& item : adsItems)
        if (item.androidAdUnitId == id) return &item;
    return nullptr;
}

std::string QXSettings::GetPlacementID(const std::string& id) {
    QXAdsItem* item = GetAdsItemByAdUnitId(id);
    return item ? item->placementID : std::string();
}

void QXSettings::SetPlacementID(const std::string& id, const std::string& placement) {
    if (QXAdsItem* item = GetAdsItemByAdUnitId(id)) item->placementID = placement;
}

void QXSettings::SetStatus(const std::string& id, AdsStatus status) {
    if (QXAdsItem* item = GetAdsItemByAdUnitId(id)) item->status = status;
}

// The counter rises only for a known id, so the first match gets "load-1".
void QXSettings::RefreshAdItem(const std::string& id) {
    // Not read by anything; a counter keeps it from drawing on the game's random source.
    if (QXAdsItem* item = GetAdsItemByAdUnitId(id)) item->_guid = "load-" + std::to_string(++_guids);
}

}  // namespace QXGame
