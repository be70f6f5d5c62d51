#include "progression/DailyMissionProxy.h"

#include "core/data/ProxyManager.h"
#include "ui/GameItemProxy.h"

namespace QXGame {

void DailyMissionProxy::ClearDataInNewDay() {
    // The day's mission points start again from nothing.
    if (GameItemProxy* items = ProxyManager::GameItemProxy())
        items->GetSingleItemData(GameItemType::DailyMissionPoint).Clear();
}

void DailyMissionProxy::DoMission(UnifyMissionType, std::int32_t, const std::vector<std::int32_t>*) {}

}  // namespace QXGame
