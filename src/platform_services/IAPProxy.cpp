#include "platform_services/IAPProxy.h"

#include "core/data/DataTableAccess.h"
#include "core/data/ProxyManager.h"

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

}  // namespace QXGame
