#pragma once
// The seven-day activity's data proxy (save key "SevenDayActivityMissionProxy_Key", created
// fourth). The activity starts once (the unlock of its function or the first opening of its
// form) and runs seven local calendar days: day 1 is the start's date, and each day's list is
// built when the day is reached (start, report, roll-over) and kept until the end. Points and
// node claims are never reset. From day 8 on the activity is over: no list is built, no report
// counts and every badge answers 0.
#include <cstdint>
#include <string>
#include <vector>

#include "core/data/BaseProxy.h"
#include "progression/SevenDayActivityMissionModel.h"
#include "progression/UnifyMissionType.h"

namespace QXGame {

class SevenDayActivityMissionProxy : public BaseProxy<SevenDayActivityMissionModel> {
public:
    static constexpr std::int32_t ActivityDays = 7;

    explicit SevenDayActivityMissionProxy(std::string key) : BaseProxy(std::move(key)) {}

    // The map's key is the record's day, whatever the record says.
    void OnRegister() override;
    // Builds the lists due, refreshes the entry badge and tells the entry buttons (the activity's
    // hides after its last day).
    void ClearDataInNewDay() override;

    // Once per save: the start is now, day 1's list is built and the proxy saves.
    void StartActivity();
    // Local calendar days since the start's date, plus 1; 0 before the start (or with the clock
    // set back before the start's date).
    std::int32_t GetCurrentDay() const;
    // Local midnight of the start's date plus seven days (Unix seconds).
    std::int64_t GetEndTimeStampSeconds() const;
    bool IsEnd() const { return GetCurrentDay() > ActivityDays; }
    // Builds the list of every day from 1 to today (at most the last day) that has none.
    void CheckAndUnlockMission();
    // The day's list, built (from the table, and saved) when missing.
    std::vector<SevenDayActivityMissionData>& GetMissionByDays(std::int32_t day);
    // The same, sorted in place: claimable, unfinished, claimed.
    std::vector<SevenDayActivityMissionData>& GetSortMissionByDays(std::int32_t day);

    // A counted action (from UnifyMissionManager), while the function is unlocked and the
    // activity runs.
    void DoMission(UnifyMissionType type, std::int32_t num, const std::vector<std::int32_t>* datas);

    SevenDayActivityProgressNodeData& GetSevenDayActivityProgressNode(std::int32_t id);

    // Badge "HomeEnter/SevenDayOpenServerEnter": a claimable mission of any day, else a
    // claimable node; 0 while the function is locked or after the last day.
    std::int32_t RedPoint_Enter();
    std::int32_t RedPoint_ProgressNode() const;
    // A claimable mission in that day's list; 0 after the last day or for a day without a list.
    std::int32_t RedPoint_DayTab(std::int32_t day);
};

}  // namespace QXGame
