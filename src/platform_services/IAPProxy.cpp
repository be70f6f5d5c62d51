/*
 * Keeps the player's purchase history and derives a payer level from it. OnPurchaseSuccess adds a
 * price and can raise the level at once; OnUpdate watches the clock and calls JudgeUserRLevel,
 * which can lower it, when refreshTimeStamp has passed. Both paths share Data.historyPurchases and
 * Data.UserRLevel, map prices through GetRlevelByPrice and announce a changed level through
 * NotifyLevelChanged.
 */
#include "platform_services/IAPProxy.h"

#include <algorithm>

#include "core/data/DataTableAccess.h"
#include "core/data/ProxyManager.h"
#include "core/framework/EventManager.h"
#include "core/time/TimeManager.h"
#include "core/time/TimeUtils.h"
#include "platform/kernel/Host.h"
#include "platform_services/ads/AdUtility.h"
#include "tables/Constant.h"

namespace QXGame {

void IAPGameData::AddPurchaseTime() {
    ++PurchaseTimes;
    // The record has no link to its proxy, so it saves through the registered one; with none
    // registered the count changes in memory only.
    if (IAPProxy* proxy = ProxyManager::IAPProxy()) proxy->Save();
}

// The search comes before the append, so repeated calls with one id give the same record instead
// of duplicates.
IAPGameData& IAPProxy::GetIAPGameData(std::int32_t iapID) {
    for (IAPGameData& record : Data.iapGameDataList)
        if (record.IAPID == iapID) return record;
    IAPGameData& added = Data.iapGameDataList.emplace_back();
    added.IAPID = iapID;
    return added;
}

const DRItemIAP* IAPProxy::GetDRItemIAP(std::string_view productKey) {
    const auto* table = GameTable<DRItemIAP>();
    if (!table) return nullptr;
    return table->GetDataRow([&](const DRItemIAP& row) { return row.ProductId == productKey; });
}

const DRItemIAP* IAPProxy::GetDRItemIAP(std::int32_t id) { return GameTableRow<DRItemIAP>(id); }

void IAPProxy::SetUserRLevel(std::int32_t level) {
    Data.UserRLevel = level;
    Save();
}

std::int32_t IAPProxy::GetRlevelByPrice(std::int32_t priceCents) {
    if (priceCents <= 0) return static_cast<std::int32_t>(PaidPlayerType::Free);
    if (priceCents < 300) return static_cast<std::int32_t>(PaidPlayerType::SmallR);
    if (priceCents < 900) return static_cast<std::int32_t>(PaidPlayerType::MiddleR);
    if (priceCents < 2900) return static_cast<std::int32_t>(PaidPlayerType::BigR);
    return static_cast<std::int32_t>(PaidPlayerType::HugeR);
}

void IAPProxy::OnPurchaseSuccess(float priceUsd) {
    const std::int32_t before = Data.UserRLevel;
    PurchaseData& purchase = Data.historyPurchases.emplace_back();
    purchase.purchseStamp = Utility::NarrowTimeStamp(TimeManager::NowTimeStampSeconds());
    const float cents = priceUsd * 100.0f;
    purchase.priceUsd = static_cast<std::int32_t>(cents);
    // A price of 10.0 is 1000 cents here and earns BigR. A lower result than the current level is
    // ignored, because lowering is left to JudgeUserRLevel.
    const std::int32_t level = GetRlevelByPrice(purchase.priceUsd);
    if (Data.UserRLevel < level) SetUserRLevel(level);
    if (Data.UserRLevel != before) NotifyLevelChanged();
}

void IAPProxy::NotifyLevelChanged() {
    EventManager::NotifyEvent(Constant::Event::WaiterUnlockAboutPaidPlayer);
    EventManager::NotifyEvent(Constant::Event::RefreshDiamondOrADUnlockSlot);
    EventManager::NotifyEvent(Constant::Event::OnIap);
}

void IAPProxy::OnRegister() {
    refreshTimeStamp = TimeUtils::GetNextXDayTimeStamp(Data.LastestJudgeTimeStamp, 1, true);
}

void IAPProxy::OnUpdate() {
    Platform::Host* host = Platform::Host::Current();
    // The clock is compared on one frame in 60; without a host there is no frame count and no
    // judge.
    if (!host || host->Time().frameCount % 60 != 0) return;
    if (refreshTimeStamp < TimeManager::NowTimeStampSeconds()) JudgeUserRLevel();
}

void IAPProxy::JudgeUserRLevel() {
    // In 64 bits: a week before "now" must not wrap.
    const std::int64_t now = TimeManager::NowTimeStampSeconds();
    const std::int32_t before = Data.UserRLevel;
    // Going backwards, an erase shifts only entries that were already checked, so none is skipped.
    // The test comes before the decrement, which keeps an empty history out of the loop. A
    // purchase exactly 604800 seconds old stays.
    for (auto i = Data.historyPurchases.size(); i-- > 0;)
        if (std::int64_t{Data.historyPurchases[i].purchseStamp} < now - kHistorySeconds)
            Data.historyPurchases.erase(Data.historyPurchases.begin() + static_cast<std::ptrdiff_t>(i));
    // Starting at 0 makes an empty history count as Free.
    std::int32_t max = 0;
    for (const PurchaseData& p : Data.historyPurchases) max = std::max(max, p.priceUsd);
    const std::int32_t c = GetRlevelByPrice(max);
    const std::int32_t level = Data.UserRLevel;
    // The drop is one step however far the price level fell: 5 becomes 4 and 3 becomes 2. The
    // clamp holds 2 at 2, and a level of 1 or less is set to 1.
    if (c < level) SetUserRLevel(level <= 1 ? 1 : std::clamp(level - 1, 2, 5));
    // Both times move on even when the level stays; otherwise OnUpdate would judge again at its
    // next check.
    Data.LastestJudgeTimeStamp = Utility::NarrowTimeStamp(now);
    refreshTimeStamp = TimeUtils::GetNextXDayTimeStamp(Data.LastestJudgeTimeStamp, 1, true);
    if (Data.UserRLevel != before) NotifyLevelChanged();
}

}  // namespace QXGame
