#include "progression/DailyMissionProxy.h"

#include "core/data/DataTableAccess.h"
#include "core/data/ProxyManager.h"
#include "core/framework/RedPointSystem.h"
#include "progression/UnifyFunctionUnlockProxy.h"
#include "tables/Constant.h"
#include "ui/GameItemProxy.h"

namespace QXGame {

void DailyMissionProxy::ClearDataInNewDay() {
    // The day's mission points start again from nothing.
    if (GameItemProxy* items = ProxyManager::GameItemProxy())
        items->GetSingleItemData(GameItemType::DailyMissionPoint).Clear();
}

void DailyMissionProxy::InitDailyMissions(bool check) {
    if (check && (!Data.DailyMissionDatas.empty() || !UnifyFunctionUnlockProxy::IsUnlock_Static(UnifyFunctionType::DailyMission)))
        return;
    if (GameItemProxy* items = ProxyManager::GameItemProxy()) {
        items->GetSingleItemData(GameItemType::DailyMissionPoint).Clear();
        items->Save();
    }
    Data.DailyMissionDatas.clear();
    if (const auto* table = GameTable<DRDailyMission>())
        for (const DRDailyMission& row : *table) {
            DailyMissionData mission;
            mission.id = row.Id;
            mission.targetValue = row.Mission.MissionTarget;
            Data.DailyMissionDatas.push_back(std::move(mission));
        }
    RedPointSystem::Notify(Constant::RedPointPath::DailyMissionEnter);
    Save();
}

const UnifyTableMissionData* DailyMissionData::UnifyTableMissionData() const {
    const DRDailyMission* row = GameTableRow<DRDailyMission>(id);
    return row ? &row->Mission : nullptr;
}

void DailyMissionData::Save() {
    if (DailyMissionProxy* proxy = ProxyManager::DailyMissionProxy()) proxy->Save();
}

void DailyMissionProxy::DoMission(UnifyMissionType type, std::int32_t num, const std::vector<std::int32_t>* datas) {
    if (!UnifyFunctionUnlockProxy::IsUnlock_Static(UnifyFunctionType::DailyMission)) return;
    bool claimable = false;
    for (DailyMissionData& mission : Data.DailyMissionDatas) {
        if (mission.DoMissionAndCheckClaimable(type, num, datas)) claimable = true;
    }
    if (claimable) RedPointSystem::Notify(Constant::RedPointPath::DailyMissionEnter);
}

}  // namespace QXGame
