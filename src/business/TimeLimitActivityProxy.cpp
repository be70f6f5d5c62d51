/*
 * Holds the small state changes of an activity record and the lookups from a group or function
 * type to its row or record. The setters for show times, ranks and a group's current activity save
 * at once, while ClearAllData only changes memory and leaves saving to its caller.
 */
#include "business/TimeLimitActivityProxy.h"

#include "core/data/DataTableAccess.h"
#include "core/data/ProxyManager.h"

namespace QXGame {

void TimeLimitActivityData::ClearAllData() {
    timeLimitActivityState = TimeLimitActivityState::None;
    startTimeStamp = 0;
    endTimeStamp = 0;
}

void TimeLimitActivityData::AddShowTimes(std::int32_t n) {
    showTimes += n;
    Save();
}

std::int32_t TimeLimitActivityData::GetRank(std::int32_t rankType) const {
    const std::int32_t* rank = Rank.Find(rankType);
    return rank ? *rank : -1;
}

void TimeLimitActivityData::SetRank(std::int32_t rankType, std::int32_t rank) {
    Rank.InsertOrAssign(rankType, rank);
    Save();
}

void TimeLimitActivityData::Save() {
    // Without a registered proxy the change stays in memory only.
    if (TimeLimitActivityProxy* proxy = ProxyManager::TimeLimitActivityProxy()) proxy->Save();
}

bool TimeLimitActivityProxy::IsActivity(UnifyFunctionType unifyFunctionType) {
    // The function type's number doubles as the row id.
    return GetDRUnifyTimeLimitActivity(static_cast<std::int32_t>(unifyFunctionType)) != nullptr;
}

const DRUnifyTimeLimitActivity* TimeLimitActivityProxy::GetDRUnifyTimeLimitActivity(std::int32_t id) {
    return GameTableRow<DRUnifyTimeLimitActivity>(id);
}

std::vector<const DRUnifyTimeLimitActivity*> TimeLimitActivityProxy::GetDrUnifyTimeLimitActivitys(
    std::int32_t group) const {
    const auto* table = GameTable<DRUnifyTimeLimitActivity>();
    if (!table) return {};
    return table->GetDataRows([&](const DRUnifyTimeLimitActivity& row) { return row.Group == group; });
}

TimeLimitActivityData* TimeLimitActivityProxy::GetCurrentTimeLimitActivityData(std::int32_t group) {
    const std::int32_t* type = Data.CurrentActivity.Find(group);
    // A group set to type 0 also gives nullptr, because only type 12 has a record.
    return type ? GetTimeLimitActivityData(*type) : nullptr;
}

void TimeLimitActivityProxy::SetActivityID(std::int32_t group, std::int32_t activityType) {
    Data.CurrentActivity.InsertOrAssign(group, activityType);
    Save();
}

}  // namespace QXGame
