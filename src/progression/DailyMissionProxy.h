#pragma once
// The daily missions' data proxy (save key "DailyMissionProxy_Key", created fifth). On a new
// day the day's mission points start again from 0; today's missions come with the daily
// missions themselves.
#include <cstdint>
#include <string>
#include <vector>

#include "core/data/BaseProxy.h"
#include "progression/DailyMissionModel.h"
#include "progression/UnifyMissionType.h"

namespace QXGame {

class DailyMissionProxy : public BaseProxy<DailyMissionModel> {
public:
    explicit DailyMissionProxy(std::string key) : BaseProxy(std::move(key)) {}

    void OnRegister() override {}
    void ClearDataInNewDay() override;

    // Today's list afresh (points to 0, one record per DailyMission row). With `check` it works
    // only while the list is empty and the function is unlocked, so a repeated unlock keeps the
    // day's progress.
    void InitDailyMissions(bool check);

    // A counted action (from UnifyMissionManager), while the function is unlocked.
    void DoMission(UnifyMissionType type, std::int32_t num, const std::vector<std::int32_t>* datas);
};

}  // namespace QXGame
