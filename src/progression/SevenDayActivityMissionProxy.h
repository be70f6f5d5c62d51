#pragma once
// The seven-day activity's data proxy (save key "SevenDayActivityMissionProxy_Key", created
// fourth). On a new day it tells its entry badge and entry buttons to refresh; the activity's
// missions and their unlocking come with the activity itself.
#include <cstdint>
#include <string>
#include <vector>

#include "core/data/BaseProxy.h"
#include "progression/SevenDayActivityMissionModel.h"
#include "progression/UnifyMissionType.h"

namespace QXGame {

class SevenDayActivityMissionProxy : public BaseProxy<SevenDayActivityMissionModel> {
public:
    explicit SevenDayActivityMissionProxy(std::string key) : BaseProxy(std::move(key)) {}

    void OnRegister() override {}
    void ClearDataInNewDay() override;

    // A counted action (from UnifyMissionManager), while the function is unlocked.
    void DoMission(UnifyMissionType type, std::int32_t num, const std::vector<std::int32_t>* datas);
};

}  // namespace QXGame
