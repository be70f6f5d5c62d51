#include "progression/SevenDayActivityMissionProxy.h"

#include "core/framework/EventManager.h"
#include "core/framework/RedPointSystem.h"
#include "progression/UnifyFunctionType.h"
#include "tables/Constant.h"

namespace QXGame {

void SevenDayActivityMissionProxy::ClearDataInNewDay() {
    RedPointSystem::Notify(Constant::RedPointPath::SevenDayOpenServerEnter);
    EventManager::NotifyEvent(Constant::Event::NotifyFunctionEnterButton,
                              NotifyFunctionEnterButtonEventArgs::Create(UnifyFunctionType::SevenDayOpenServerActivity));
}

void SevenDayActivityMissionProxy::DoMission(UnifyMissionType, std::int32_t, const std::vector<std::int32_t>*) {}

}  // namespace QXGame
