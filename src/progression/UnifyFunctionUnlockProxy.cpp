#include "progression/UnifyFunctionUnlockProxy.h"

#include "core/data/DataTableAccess.h"
#include "business/TimeLimitActivityProxy.h"
#include "core/data/ProxyManager.h"
#include "tables/DataRows.h"
#include "tables/LocalizationUtils.h"

namespace QXGame {

UnifyFunctionState UnifyFunctionUnlockProxy::GetFunctionUnlockState(UnifyFunctionType type) const {
    const UnifyFunctionState* state = _functionStates.Find(type);
    return state ? *state : UnifyFunctionState::Hide;
}

void UnifyFunctionUnlockProxy::SetFunctionUnlockState(UnifyFunctionType type, UnifyFunctionState state) {
    _functionStates.InsertOrAssign(type, state);
}

std::string UnifyFunctionUnlockProxy::GetLockTips(UnifyFunctionType type) const {
    const DRUnifyFunctionUnlock* row = GameTableRow<DRUnifyFunctionUnlock>(static_cast<std::int32_t>(type));
    if (!row || row->LockTipsLocationKey == -1) return {};
    return LocalizationUtils::GetString(row->LockTipsLocationKey, "");
}

UnifyFunctionState UnifyFunctionUnlockProxy::GetFunctionUnlockState_Static(UnifyFunctionType type) {
    const UnifyFunctionUnlockProxy* proxy = ProxyManager::UnifyFunctionUnlockProxy();
    if (proxy == nullptr) return UnifyFunctionState::Hide;
    // A time-limited activity whose reward was claimed is over for good: its function hides.
    if (TimeLimitActivityProxy::IsActivity(type))
        if (TimeLimitActivityProxy* activities = ProxyManager::TimeLimitActivityProxy())
            if (const TimeLimitActivityData* record = activities->GetTimeLimitActivityData(static_cast<std::int32_t>(type));
                record != nullptr && record->IsCompletelyFinished())
                return UnifyFunctionState::Hide;
    return proxy->GetFunctionUnlockState(type);
}

bool UnifyFunctionUnlockProxy::IsCanShow_Static(UnifyFunctionType type) {
    return GetFunctionUnlockState_Static(type) != UnifyFunctionState::Hide;
}

bool UnifyFunctionUnlockProxy::IsUnlock_Static(UnifyFunctionType type) {
    return GetFunctionUnlockState_Static(type) == UnifyFunctionState::Unlock;
}

void UnifyFunctionUnlockProxy::CheckFunctionUnlockByCompanyLevel(std::int32_t level) {
    _triggerObservers.Invoke({UnifyFunctionUnlockTrigger::Kind::CompanyLevel, 0, level});
}

void UnifyFunctionUnlockProxy::CheckFunctionUnlockByBuildingTypeAndBuildingLevel(std::int32_t buildingType,
                                                                                  std::int32_t level) {
    _triggerObservers.Invoke({UnifyFunctionUnlockTrigger::Kind::BuildingLevel, buildingType, level});
}

void UnifyFunctionUnlockProxy::CheckFunctionUnlockByPlayerLevel(std::int32_t playerLevel) {
    _triggerObservers.Invoke({UnifyFunctionUnlockTrigger::Kind::PlayerLevel, 0, playerLevel});
}

void UnifyFunctionUnlockProxy::CheckFunctionUnlockByMainMissionGroup(std::int32_t groupID) {
    _triggerObservers.Invoke({UnifyFunctionUnlockTrigger::Kind::MainMissionGroup, 0, groupID});
}

}  // namespace QXGame
