#pragma once
// The daily missions' data proxy (save key "DailyMissionProxy_Key", created fifth). Every local
// day gets a fresh list (every DailyMission row at 0) and the day's points start again from 0;
// node claims are cleared at the roll-over. The family only exists while function DailyMission
// is unlocked: before that reports are ignored and its badges stay off.
//
// The list is built by the unlock of the function (InitDailyMissions(false)) or by the first
// roll-over, whichever comes first; registration never builds it, because the unlock proxy is
// registered after this one and answers "locked" until then.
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

    void OnRegister() override { InitDailyMissions(true); }
    void ClearDataInNewDay() override;

    // With check, only when the list is empty and the function is unlocked: the points go to 0
    // (no currency event), the list is rebuilt from the table, the entry badge refreshes and
    // the proxy saves.
    void InitDailyMissions(bool check);

    // A counted action (from UnifyMissionManager), while the function is unlocked.
    void DoMission(UnifyMissionType type, std::int32_t num, const std::vector<std::int32_t>* datas);

    // The list itself: the daily form sorts it in place.
    std::vector<DailyMissionData>& GetAllMissions() { return Data.DailyMissionDatas; }
    // The saved node with that id, appended (and saved) the first time it is asked for.
    DailyMissionProgressNodeData& GetDailyMissionProgressNode(std::int32_t id);

    // Badge "HomeEnter/DailyMissionEnter": a claimable mission, else a claimable node; 0 while
    // the function is locked.
    std::int32_t RedPoint_Enter();
    // 1 when a node asked for so far is reached and not claimed.
    std::int32_t RedPoint_ProgressNode() const;

private:
    // Points to 0, every row at 0, the entry badge refreshed (no save).
    void RebuildList();
};

}  // namespace QXGame
