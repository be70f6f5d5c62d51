#include "progression/DailyMissionProxy.h"

namespace QXGame {

void DailyMissionProxy::ClearDataInNewDay() {}

void DailyMissionProxy::DoMission(UnifyMissionType, std::int32_t, const std::vector<std::int32_t>*) {}

}  // namespace QXGame
