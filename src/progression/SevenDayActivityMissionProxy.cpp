#include "progression/SevenDayActivityMissionProxy.h"

#include "core/data/DataTableAccess.h"
#include "core/data/ProxyManager.h"
#include "core/framework/EventManager.h"
#include "core/framework/RedPointSystem.h"
#include "progression/UnifyFunctionType.h"
#include "progression/UnifyFunctionUnlockProxy.h"
#include "tables/Constant.h"

namespace QXGame {

void SevenDayActivityMissionProxy::ClearDataInNewDay() {
    RedPointSystem::Notify(Constant::RedPointPath::SevenDayOpenServerEnter);
    EventManager::NotifyEvent(Constant::Event::NotifyFunctionEnterButton,
                              NotifyFunctionEnterButtonEventArgs::Create(UnifyFunctionType::SevenDayOpenServerActivity));
}

const UnifyTableMissionData* SevenDayActivityMissionData::UnifyTableMissionData() const {
    const DRSevenDayActivityMission* row = GameTableRow<DRSevenDayActivityMission>(id);
    return row ? &row->Mission : nullptr;
}

void SevenDayActivityMissionData::Save() {
    if (SevenDayActivityMissionProxy* proxy = ProxyManager::SevenDayActivityMissionProxy()) proxy->Save();
}

void SevenDayActivityMissionProxy::DoMission(UnifyMissionType type, std::int32_t num,
                                             const std::vector<std::int32_t>* datas) {
    if (!UnifyFunctionUnlockProxy::IsUnlock_Static(UnifyFunctionType::SevenDayOpenServerActivity)) return;
    bool claimable = false;
    for (auto& [day, missions] : Data.SevenDayActivityMissionDatas) {
        for (SevenDayActivityMissionData& mission : missions) {
            if (mission.DoMissionAndCheckClaimable(type, num, datas)) claimable = true;
        }
    }
    if (claimable) RedPointSystem::Notify(Constant::RedPointPath::SevenDayOpenServerEnter);
}

}  // namespace QXGame
