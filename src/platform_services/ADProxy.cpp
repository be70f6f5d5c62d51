/*
 * Counts today's ad views per offer and checks them against the offer's table row, which is looked
 * up by adID on each call. GetADGameData hands out the saved record; callers ask it CanShow, then
 * call AddShowTimes and GetRewards separately, as neither checks the limit.
 */
#include "platform_services/ADProxy.h"

#include "core/data/DataTableAccess.h"
#include "core/data/ProxyManager.h"
#include "ui/GameItemManager.h"

namespace QXGame {

const DRItemAD* ADGameData::GetDRItemAD() const { return GameTableRow<DRItemAD>(adID); }

bool ADGameData::CanShow() const {
    const DRItemAD* row = GetDRItemAD();
    // With TimesInDaily 3, a record at showTimes 2 passes and one at 3 does not.
    return row && showTimes < row->TimesInDaily;
}

std::int32_t ADGameData::GetUpLimitShowTimes() const {
    const DRItemAD* row = GetDRItemAD();
    return row ? row->TimesInDaily : 0;
}

std::string ADGameData::GetPlacementID() const {
    const DRItemAD* row = GetDRItemAD();
    return row ? row->PlacementID : std::string();
}

std::vector<GameItemData> ADGameData::GetGameItemDatas() const {
    const DRItemAD* row = GetDRItemAD();
    return row ? row->Rewards : std::vector<GameItemData>();
}

void ADGameData::AddShowTimes() {
    ++showTimes;
    if (ADProxy* proxy = ProxyManager::ADProxy()) proxy->Save();
}

void ADGameData::GetRewards() const {
    for (const GameItemData& reward : GetGameItemDatas()) GameItemManager::AddItem(reward);
}

void ADProxy::ClearDataInNewDay() {
    // Records stay in the list, so references already handed out remain valid.
    for (ADGameData& record : Data.adGameDataList) record.showTimes = 0;
    Save();
}

ADGameData& ADProxy::GetADGameData(std::int32_t adID) {
    for (ADGameData& record : Data.adGameDataList)
        if (record.adID == adID) return record;
    ADGameData& added = Data.adGameDataList.emplace_back();
    added.adID = adID;
    Save();
    return added;
}

}  // namespace QXGame
