#include "platform_services/IAPProxy.h"

#include "core/data/DataTableAccess.h"
#include "core/data/ProxyManager.h"
#include "core/framework/EventManager.h"
#include "core/time/TimeManager.h"
#include "tables/Constant.h"

namespace QXGame {

void IAPGameData::AddPurchaseTime() {
    ++PurchaseTimes;
    if (IAPProxy* proxy = ProxyManager::IAPProxy()) proxy->Save();
}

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
    purchase.purchseStamp = static_cast<std::int32_t>(TimeManager::NowTimeStampSeconds());
    const float cents = priceUsd * 100.0f;
    purchase.priceUsd = static_cast<std::int32_t>(cents);
    const std::int32_t level = GetRlevelByPrice(purchase.priceUsd);
    if (Data.UserRLevel < level) SetUserRLevel(level);
    if (Data.UserRLevel != before) {
        EventManager::NotifyEvent(Constant::Event::WaiterUnlockAboutPaidPlayer);
        EventManager::NotifyEvent(Constant::Event::RefreshDiamondOrADUnlockSlot);
        EventManager::NotifyEvent(Constant::Event::OnIap);
    }
}

}  // namespace QXGame
