#include "progression/UnifyMissionManager.h"

#include "core/data/ProxyManager.h"
#include "progression/DailyMissionProxy.h"
#include "progression/MainMissionProxy.h"
#include "progression/SevenDayActivityMissionProxy.h"

namespace QXGame {

void UnifyMissionManager::DoUnifyMission(UnifyMissionType type, std::int32_t num,
                                         std::optional<std::vector<std::int32_t>> datas) {
    const std::vector<std::int32_t>* list = datas ? &*datas : nullptr;
    if (auto* main = ProxyManager::MainMissionProxy()) main->DoMission(type, num, list);
    if (auto* sevenDay = ProxyManager::SevenDayActivityMissionProxy()) sevenDay->DoMission(type, num, list);
    if (auto* daily = ProxyManager::DailyMissionProxy()) daily->DoMission(type, num, list);
    const UnifyMissionReport report{type, num, std::move(datas)};
    _reportObservers.Invoke(report);
}

}  // namespace QXGame
